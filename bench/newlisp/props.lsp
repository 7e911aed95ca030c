;; Property lists, which newLISP lacks, kept as association lists in the atoms' values: each
;; round gives 16 atoms 8 properties, reads them back and takes them off again.
(setq size 2000)

(setq atoms '(a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15))
(setq indicators '(p0 p1 p2 p3 p4 p5 p6 p7))
(setq fixed '(q0 q1 q2 q3))

(define (putprop a v i) (set a (cons (list i v) (eval a))) v)
(define (getprop a i) (lookup i (eval a)))
(define (remprop a i)
  (let ((p (assoc i (eval a))))
    (if p (set a (clean (fn (x) (= (first x) i)) (eval a))))
    p))

(define (put-all as is v)
  (cond ((null? as) v)
        (true (put-all (rest as) is (put-one (first as) is v)))))

(define (put-one a is v)
  (cond ((null? is) v)
        (true (put-one a (rest is) (+ (putprop a v (first is)) 1)))))

(define (sum-all as is)
  (cond ((null? as) 0)
        (true (+ (sum-one (first as) is) (sum-all (rest as) is)))))

(define (sum-one a is)
  (cond ((null? is) 0)
        (true (+ (getprop a (first is)) (sum-one a (rest is))))))

(define (remove-all as)
  (cond ((null? as) 0)
        (true (+ (remove-one (first as) indicators) (remove-all (rest as))))))

(define (remove-one a is)
  (cond ((null? is) 0)
        ((null? (remprop a (first is))) (remove-one a (rest is)))
        (true (+ 1 (remove-one a (rest is))))))

(define (rounds n)
  (let ((total 0))
    (while (!= n 0)
      (put-all atoms indicators (% n 10))
      (setq total (+ total (sum-all atoms indicators)))
      (setq total (+ total (sum-all atoms fixed)))
      (setq total (+ total (remove-all atoms)))
      (setq total (+ total (remove-all atoms)))
      (setq total (% total 1000000))
      (setq n (- n 1)))
    total))

(dolist (a atoms) (set a '()))
(put-all atoms fixed 0)
(println (rounds size))
(exit)
