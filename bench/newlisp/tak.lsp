;; Takeuchi's function on numbers: (tak 3n 2n n) with n = 8.
(setq size 8)

(define (tak x y z)
  (cond ((not (< y x)) z)
        (true (tak (tak (- x 1) y z)
                   (tak (- y 1) z x)
                   (tak (- z 1) x y)))))

(println (tak (* 3 size) (* 2 size) size))
(exit)
