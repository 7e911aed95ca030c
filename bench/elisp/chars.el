;; Characters: each round spells 32 words backwards through lists of one-character symbols,  -*- lexical-binding: nil -*-
;; then sorts the new symbols by name with an insertion sort.
(setq size 1500)

(setq words '(lisp atom cell list cons symbol property value binding stack
              reader printer lexer parser token number float port screen pixel
              window memory heap alpha block garbage sweep mark root table bucket
              intern))

(defun explode (w) (mapcar (lambda (c) (intern (char-to-string c))) (symbol-name w)))
(defun implode (l) (intern (mapconcat 'symbol-name l "")))
(defun alphalessp (a b) (string-lessp a b))

(defun backwards (w) (implode (reverse (explode w))))

(defun insert-name (w sorted)
  (cond ((null sorted) (list w))
        ((alphalessp w (car sorted)) (cons w sorted))
        (t (cons (car sorted) (insert-name w (cdr sorted))))))

(defun sort-names (ws sorted)
  (cond ((null ws) sorted)
        (t (sort-names (cdr ws) (insert-name (car ws) sorted)))))

(defun rounds (n)
  (let ((r ()) (total 0))
    (while (not (= n 0))
      (setq r (sort-names (mapcar 'backwards words) ()))
      (setq r (sort-names (mapcar 'backwards r) r))
      (setq total (+ total (length r)))
      (setq n (- n 1)))
    (list (car r) total)))

(print (rounds size))
