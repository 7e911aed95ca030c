;; Doubly recursive Fibonacci numbers: (fib 30).
(setq size 30)

(define (fib n)
  (cond ((< n 2) n)
        (true (+ (fib (- n 1)) (fib (- n 2))))))

(println (fib size))
(exit)
