;; Memory under load: a table of 1000 entries stays alive while each round makes some 5000
;; cells of garbage. newLISP's rest copies the list, so the sum walks it with dolist.
(setq size 1000)

(define (make-table n)
  (let ((l '()))
    (while (!= n 0)
      (setq n (- n 1))
      (setq l (cons (list n (* n 2)) l)))
    l))

(define (sum-list l acc)
  (dolist (x l)
    (setq acc (+ acc x)))
  acc)

(define (rounds n)
  (let ((total 0))
    (while (!= n 0)
      (setq total (+ total (sum-list (map (fn (e) (nth 1 e)) table) 0)))
      (setq total (+ total (sum-list (reverse (map first table)) 0)))
      (setq total (% total 1000000))
      (setq n (- n 1)))
    total))

(setq table (make-table 1000))
(println (rounds size))
(exit)
