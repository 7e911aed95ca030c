;; Halving a list of 200 empty lists, iteratively with a loop and recursively with cddr.  -*- lexical-binding: nil -*-
(setq size 12000)

(defun create-n (n)
  (let ((a ()))
    (while (not (= n 0))
      (setq a (cons () a))
      (setq n (- n 1)))
    a))

(defun iterative-div2 (l)
  (let ((a ()))
    (while l
      (setq a (cons (car l) a))
      (setq l (cddr l)))
    a))

(defun recursive-div2 (l)
  (cond ((null l) ())
        (t (cons (car l) (recursive-div2 (cddr l))))))

(defun rounds (n l)
  (let ((total 0))
    (while (not (= n 0))
      (setq total (+ total (length (iterative-div2 l))))
      (setq total (+ total (length (recursive-div2 l))))
      (setq n (- n 1)))
    total))

(print (rounds size (create-n 200)))
