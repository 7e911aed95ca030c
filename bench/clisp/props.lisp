;; Property lists: each round gives 16 atoms 8 properties with (setf get), reads them back with
;; get, and takes them off again with remprop; every atom also keeps 4 properties throughout.
(defparameter size 2000)

(defparameter atoms '(a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15))
(defparameter indicators '(p0 p1 p2 p3 p4 p5 p6 p7))
(defparameter fixed '(q0 q1 q2 q3))

(defun putprop (a v i) (setf (get a i) v))

(defun put-all (as is v)
  (cond ((null as) v)
        (t (put-all (cdr as) is (put-one (car as) is v)))))

(defun put-one (a is v)
  (cond ((null is) v)
        (t (put-one a (cdr is) (+ (putprop a v (car is)) 1)))))

(defun sum-all (as is)
  (cond ((null as) 0)
        (t (+ (sum-one (car as) is) (sum-all (cdr as) is)))))

(defun sum-one (a is)
  (cond ((null is) 0)
        (t (+ (get a (car is)) (sum-one a (cdr is))))))

(defun remove-all (as)
  (cond ((null as) 0)
        (t (+ (remove-one (car as) indicators) (remove-all (cdr as))))))

(defun remove-one (a is)
  (cond ((null is) 0)
        ((null (remprop a (car is))) (remove-one a (cdr is)))
        (t (+ 1 (remove-one a (cdr is))))))

(defun rounds (n)
  (prog (total)
    (setq total 0)
   loop
    (cond ((= n 0) (return total)))
    (put-all atoms indicators (mod n 10))
    (setq total (+ total (sum-all atoms indicators)))
    (setq total (+ total (sum-all atoms fixed)))
    (setq total (+ total (remove-all atoms)))
    (setq total (+ total (remove-all atoms)))
    (setq total (mod total 1000000))
    (setq n (- n 1))
    (go loop)))

(put-all atoms fixed 0)
(print (rounds size))
