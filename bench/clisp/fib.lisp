;; Doubly recursive Fibonacci numbers: (fib 30).
(defparameter size 30)

(defun fib (n)
  (cond ((< n 2) n)
        (t (+ (fib (- n 1)) (fib (- n 2))))))

(print (fib size))
