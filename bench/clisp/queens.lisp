;; Counts the solutions of the n-queens problem, keeping the board and free rows in lists.
(defparameter size 10)

(defun iota (n)
  (cond ((= n 0) ())
        (t (cons n (iota (- n 1))))))

(defun without (x l)
  (cond ((null l) ())
        ((= x (car l)) (cdr l))
        (t (cons (car l) (without x (cdr l))))))

(defun safe (row dist placed)
  (cond ((null placed) t)
        ((= (car placed) (+ row dist)) nil)
        ((= (car placed) (- row dist)) nil)
        (t (safe row (+ dist 1) (cdr placed)))))

(defun try-rows (rows free placed)
  (cond ((null rows) 0)
        (t (+ (try-row (car rows) free placed)
              (try-rows (cdr rows) free placed)))))

(defun try-row (row free placed)
  (cond ((safe row 1 placed) (place-queens (without row free) (cons row placed)))
        (t 0)))

(defun place-queens (free placed)
  (cond ((null free) 1)
        (t (try-rows free free placed))))

(print (place-queens (iota size) ()))
