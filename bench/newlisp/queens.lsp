;; Counts the solutions of the n-queens problem, keeping the board and free rows in lists.
(setq size 10)

(define (iota n)
  (cond ((= n 0) '())
        (true (cons n (iota (- n 1))))))

(define (without x l)
  (cond ((null? l) '())
        ((= x (first l)) (rest l))
        (true (cons (first l) (without x (rest l))))))

(define (safe row dist placed)
  (cond ((null? placed) true)
        ((= (first placed) (+ row dist)) nil)
        ((= (first placed) (- row dist)) nil)
        (true (safe row (+ dist 1) (rest placed)))))

(define (try-rows rows free placed)
  (cond ((null? rows) 0)
        (true (+ (try-row (first rows) free placed)
                 (try-rows (rest rows) free placed)))))

(define (try-row row free placed)
  (cond ((safe row 1 placed) (place-queens (without row free) (cons row placed)))
        (true 0)))

(define (place-queens free placed)
  (cond ((null? free) 1)
        (true (try-rows free free placed))))

(println (place-queens (iota size) '()))
(exit)
