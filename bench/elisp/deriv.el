;; Symbolic differentiation of a fixed polynomial, many times over, with mapcar.  -*- lexical-binding: nil -*-
(setq size 25000)

(defun deriv-aux (a) (list '/ (deriv a) a))

(defun deriv (a)
  (cond ((atom a) (cond ((eq a 'x) 1) (t 0)))
        ((eq (car a) '+) (cons '+ (mapcar 'deriv (cdr a))))
        ((eq (car a) '-) (cons '- (mapcar 'deriv (cdr a))))
        ((eq (car a) '*) (list '* a (cons '+ (mapcar 'deriv-aux (cdr a)))))
        ((eq (car a) '/)
         (list '- (list '/ (deriv (cadr a)) (caddr a))
                  (list '/ (cadr a) (list '* (caddr a) (caddr a) (deriv (caddr a))))))
        (t 'error)))

(defun leaves (a)
  (cond ((null a) 0)
        ((atom a) 1)
        (t (+ (leaves (car a)) (leaves (cdr a))))))

(defun rounds (n)
  (let ((total 0))
    (while (not (= n 0))
      (setq total (+ total (leaves (deriv '(+ (* 3 x x) (* a x x) (* b x) 5)))))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (setq n (- n 1)))
    total))

(print (rounds size))
