;; Takeuchi's function on numbers: (tak 3n 2n n) with n = 8.  -*- lexical-binding: nil -*-
(setq size 8)

(defun tak (x y z)
  (cond ((not (< y x)) z)
        (t (tak (tak (- x 1) y z)
                (tak (- y 1) z x)
                (tak (- z 1) x y)))))

(print (tak (* 3 size) (* 2 size) size))
