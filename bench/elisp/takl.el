;; Takeuchi's function on lists: numbers are replaced by lists whose lengths are compared.  -*- lexical-binding: nil -*-
(setq size 7)

(defun listn (n)
  (cond ((= n 0) ())
        (t (cons n (listn (- n 1))))))

(defun shorterp (x y)
  (cond ((null y) nil)
        ((null x) t)
        (t (shorterp (cdr x) (cdr y)))))

(defun mas (x y z)
  (cond ((not (shorterp y x)) z)
        (t (mas (mas (cdr x) y z)
                (mas (cdr y) z x)
                (mas (cdr z) x y)))))

(print (length (mas (listn (* 3 size)) (listn (* 2 size)) (listn size))))
