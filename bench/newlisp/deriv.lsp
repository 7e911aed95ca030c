;; Symbolic differentiation of a fixed polynomial, many times over, with map.
(setq size 25000)

(define (deriv-aux a) (list '/ (deriv a) a))

(define (deriv a)
  (cond ((atom? a) (cond ((= a 'x) 1) (true 0)))
        ((= (first a) '+) (cons '+ (map deriv (rest a))))
        ((= (first a) '-) (cons '- (map deriv (rest a))))
        ((= (first a) '*) (list '* a (cons '+ (map deriv-aux (rest a)))))
        ((= (first a) '/)
         (list '- (list '/ (deriv (nth 1 a)) (nth 2 a))
                  (list '/ (nth 1 a) (list '* (nth 2 a) (nth 2 a) (deriv (nth 2 a))))))
        (true 'error)))

(define (leaves a)
  (cond ((= a '()) 0)
        ((atom? a) 1)
        (true (+ (leaves (first a)) (leaves (rest a))))))

(define (rounds n)
  (let ((total 0))
    (while (!= n 0)
      (setq total (+ total (leaves (deriv '(+ (* 3 x x) (* a x x) (* b x) 5)))))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (deriv '(+ (* 3 x x) (* a x x) (* b x) 5))
      (setq n (- n 1)))
    total))

(println (rounds size))
(exit)
