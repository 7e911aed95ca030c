# The atom-table built-ins: oblist, hashtabstat, gensym and boundp.
### right after start-up the table holds the eight fixed atoms and the 94 built-in names
@@ in
(length (oblist))
(hashtabstat)
(length (hashtabstat))
(apply '+ (hashtabstat))
@@ out
-->102
-->(0 0 0 1 0 1 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 0 1 1 0 1 0 0 1 1 0 0 0 2 0 0 0 0 0 2 0 0 0 0 0 1 0 1 1 0 0 0 2 1 1 1 0 1 0 0 0 0 1 0 1 0 0 0 0 0 1 1 1 1 0 2 0 4 1 0 0 1 0 1 0 1 0 0 1 0 0 0 0 0 1 0 0 0 1 1 0 1 0 0 0 1 1 0 0 1 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 1 0 0 0 1 1 0 2 0 0 0 1 1 1 1 2 0 2 1 0 0 0 1 0 1 1 1 3 0 1 2 2 0 0 1 0 0 1 0 0 1 0 2 1 1 1 0 0 0 0 1 1 0 1 0 0 0 2 0 0 1 0 0 0 1 0 1 0 0 0 0 0 0 1 1 1 1 0 0 0 0 1 0 1 1 0 0 0)
-->250
-->102
-->
### oblist lists bucket 249 first and, within a bucket, the oldest atom first
@@ in
(car (oblist))
(cadr (oblist))
(caddr (oblist))
(car (reverse (oblist)))
(cadr (reverse (oblist)))
(caddr (reverse (oblist)))
(setq first 'ab)
(setq second 'ba)
(defun after (x l) (cond ((null l) nil) ((eq x (car l)) (cdr l)) (t (after x (cdr l)))))
(null (after 'ba (after 'ab (oblist))))
(null (after 'ab (after 'ba (oblist))))
@@ out
-->implode
-->nthchar
-->showstack
-->explode
-->untrace
-->pairlis
-->ab
-->ba
-->after
-->nil
-->t
-->
### an atom that nothing refers to is kept while oblist adds it
@@ in
(car (reverse (cond ((gensym 'XXT) (oblist)))))
@@ out
-->XXT00000
-->
### oblist keeps its walk on the chains while collections remove atoms around it
@@ env LISP_BLOCKS=3
@@ startup
lisp86 version 0.1
Wait..<BS><BS><BS><BS><BS><BS>Lisp up with 48840 bytes free, 25% alpha, 15% heap.

@@ in
(setq most 0)
(prog (i n) (setq i 0) loop (cond ((= i 300) (return (< most 400)))) (gensym 'b) (gensym 'a) (gensym 'b) (gensym 'a) (gensym 'b) (gensym 'a) (setq n (length (oblist))) (cond ((> n most) (setq most n))) (setq i (+ i 1)) (go loop))
@@ out
-->0
-->t
-->
### hashtabstat counts every atom, also atoms that share a bucket
@@ in
(setq names '(ab ba |<xE1>b| b<xE1>))
(eq 'ab '|<xE1>b|)
(length (oblist))
(apply '+ (hashtabstat))
@@ out
-->(ab ba <xE1>b b<xE1>)
-->nil
-->107
-->107
-->
### gensym counts from zero, shares the counter between prefixes and skips typed names
@@ in
(gensym)
(gensym)
(gensym 'x)
(setq typed 'g00004)
(gensym)
(gensym)
(gensym 'g0000)
(gensym nil)
(eq (gensym) 'g00009)
@@ out
-->g00000
-->g00001
-->x00002
-->g00004
-->g00003
-->g00005
-->g000000006
-->nil00007
-->nil
-->
### gensym names grow with the counter past five digits
@@ no-stress
@@ in
(prog (n) (setq n 0) loop (cond ((= n 99999) (return 'done))) (gensym) (setq n (+ n 1)) (go loop))
(gensym)
(gensym 'x)
@@ out
-->done
-->g99999
-->x100000
-->
### a gensym prefix is accepted as long as the whole name fits 255 characters
@@ in
(setq long '|pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp|)
(length (explode (gensym long)))
(gensym '|ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp|)
(gensym)
@@ out
-->pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
-->255
-->--- error evaluating built in function [gensym] ---
er>g00001
er>-->
### an unreferenced gensym atom leaves the table at the next collection
@@ no-stress
@@ in
(gensym)
(length (oblist))
(gc)
(length (oblist))
@@ out
-->g00000
-->103
-->t
-->102
-->
### a gensym atom that a variable holds stays in the table
@@ in
(setq keep (gensym))
(gc)
(length (oblist))
keep
@@ out
-->g00000
-->t
-->104
-->g00000
-->
### boundp gives nil or a new pair of nil and the current value
@@ in
(boundp 'a)
(setq a 3)
(boundp 'a)
(boundp nil)
(boundp t)
(defun f (a) (boundp 'a))
(f '(x y))
(boundp 'a)
(eq (boundp 'a) (boundp 'a))
@@ out
-->nil
-->3
-->(nil . 3)
-->(nil . nil)
-->(nil . t)
-->f
-->(nil x y)
-->(nil . 3)
-->nil
-->
### wrong argument lists fail naming the built-in
@@ in
(oblist 1)
(hashtabstat 'a)
(gensym 'a 'b)
(gensym 5)
(gensym ())
(boundp)
(boundp 'a 'b)
(boundp 5)
(boundp ())
(gensym)
@@ out
-->--- error evaluating built in function [oblist] ---
er>--- error evaluating built in function [hashtabstat] ---
er>--- error evaluating built in function [gensym] ---
er>--- error evaluating built in function [gensym] ---
er>--- error evaluating built in function [gensym] ---
er>--- error evaluating built in function [boundp] ---
er>--- error evaluating built in function [boundp] ---
er>--- error evaluating built in function [boundp] ---
er>--- error evaluating built in function [boundp] ---
er>g00000
er>-->
