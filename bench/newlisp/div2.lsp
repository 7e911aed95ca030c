;; Halving a list of 200 empty lists, iteratively with a loop and recursively. newLISP's rest
;; copies the list (and so does passing it as an argument), so both walks step through it by
;; position instead, the recursive one reading the list from the caller's binding of l.
(setq size 12000)

(define (create-n n)
  (let ((a '()))
    (while (!= n 0)
      (setq a (cons '() a))
      (setq n (- n 1)))
    a))

(define (iterative-div2 l)
  (let ((a '()))
    (dolist (x l)
      (if (even? $idx) (setq a (cons x a))))
    a))

(define (recursive-div2 i)
  (cond ((>= i (length l)) '())
        (true (cons (nth i l) (recursive-div2 (+ i 2))))))

(define (rounds n l)
  (let ((total 0))
    (while (!= n 0)
      (setq total (+ total (length (iterative-div2 l))))
      (setq total (+ total (length (recursive-div2 0))))
      (setq n (- n 1)))
    total))

(println (rounds size (create-n 200)))
(exit)
