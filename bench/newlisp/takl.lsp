;; Takeuchi's function on lists: numbers are replaced by lists whose lengths are compared.
(setq size 7)

(define (listn n)
  (cond ((= n 0) '())
        (true (cons n (listn (- n 1))))))

(define (shorterp x y)
  (cond ((null? y) nil)
        ((null? x) true)
        (true (shorterp (rest x) (rest y)))))

(define (mas x y z)
  (cond ((not (shorterp y x)) z)
        (true (mas (mas (rest x) y z)
                   (mas (rest y) z x)
                   (mas (rest z) x y)))))

(println (length (mas (listn (* 3 size)) (listn (* 2 size)) (listn size))))
(exit)
