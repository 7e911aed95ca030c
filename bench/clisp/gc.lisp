;; The collector under load: a table of 1000 entries (about 4000 cells) stays alive while each
;; round makes some 5000 cells of garbage.
(defparameter size 1000)

(defun make-table (n)
  (prog (l)
   loop
    (cond ((= n 0) (return l)))
    (setq n (- n 1))
    (setq l (cons (list n (* n 2)) l))
    (go loop)))

(defun sum-list (l acc)
  (prog ()
   loop
    (cond ((null l) (return acc)))
    (setq acc (+ acc (car l)))
    (setq l (cdr l))
    (go loop)))

(defun rounds (n)
  (prog (total)
    (setq total 0)
   loop
    (cond ((= n 0) (return total)))
    (setq total (+ total (sum-list (mapcar 'cadr table) 0)))
    (setq total (+ total (sum-list (reverse (mapcar 'car table)) 0)))
    (setq total (mod total 1000000))
    (setq n (- n 1))
    (go loop)))

(defparameter table (make-table 1000))
(print (rounds size))
