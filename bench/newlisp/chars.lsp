;; Characters: each round spells 32 words backwards through lists of one-character symbols,
;; then sorts the new symbols by name with an insertion sort.
(setq size 1500)

(setq words '(lisp atom cell list cons symbol property value binding stack
              reader printer lexer parser token number float port screen pixel
              window memory heap alpha block garbage sweep mark root table bucket
              intern))

(define (explode-name w) (map sym (explode (term w))))
(define (implode-name l) (sym (join (map term l))))
(define (alphalessp a b) (< (term a) (term b)))

(define (backwards w) (implode-name (reverse (explode-name w))))

(define (insert-name w sorted)
  (cond ((null? sorted) (list w))
        ((alphalessp w (first sorted)) (cons w sorted))
        (true (cons (first sorted) (insert-name w (rest sorted))))))

(define (sort-names ws sorted)
  (cond ((null? ws) sorted)
        (true (sort-names (rest ws) (insert-name (first ws) sorted)))))

(define (rounds n)
  (let ((r '()) (total 0))
    (while (!= n 0)
      (setq r (sort-names (map backwards words) '()))
      (setq r (sort-names (map backwards r) r))
      (setq total (+ total (length r)))
      (setq n (- n 1)))
    (list (first r) total)))

(println (rounds size))
(exit)
