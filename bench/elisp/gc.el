;; The collector under load: a table of 1000 entries (about 4000 cells) stays alive while each  -*- lexical-binding: nil -*-
;; round makes some 5000 cells of garbage.
(setq size 1000)

(defun make-table (n)
  (let ((l ()))
    (while (not (= n 0))
      (setq n (- n 1))
      (setq l (cons (list n (* n 2)) l)))
    l))

(defun sum-list (l acc)
  (while l
    (setq acc (+ acc (car l)))
    (setq l (cdr l)))
  acc)

(defun rounds (n)
  (let ((total 0))
    (while (not (= n 0))
      (setq total (+ total (sum-list (mapcar 'cadr table) 0)))
      (setq total (+ total (sum-list (reverse (mapcar 'car table)) 0)))
      (setq total (mod total 1000000))
      (setq n (- n 1)))
    total))

(setq table (make-table 1000))
(print (rounds size))
