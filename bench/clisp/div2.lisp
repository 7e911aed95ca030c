;; Halving a list of 200 empty lists, iteratively with prog and recursively with cddr.
(defparameter size 12000)

(defun create-n (n)
  (prog (a)
   loop
    (cond ((= n 0) (return a)))
    (setq a (cons () a))
    (setq n (- n 1))
    (go loop)))

(defun iterative-div2 (l)
  (prog (a)
   loop
    (cond ((null l) (return a)))
    (setq a (cons (car l) a))
    (setq l (cddr l))
    (go loop)))

(defun recursive-div2 (l)
  (cond ((null l) ())
        (t (cons (car l) (recursive-div2 (cddr l))))))

(defun rounds (n l)
  (prog (total)
    (setq total 0)
   loop
    (cond ((= n 0) (return total)))
    (setq total (+ total (length (iterative-div2 l))))
    (setq total (+ total (length (recursive-div2 l))))
    (setq n (- n 1))
    (go loop)))

(print (rounds size (create-n 200)))
