# Property lists: putprop, get, remprop, plist and setplist.
### the newest pair with an indicator counts and removing it shows the older one
@@ in
(putprop 'a 1 'p)
(putprop 'a 2 'p)
(get 'a 'p)
(plist 'a)
(remprop 'a 'p)
(get 'a 'p)
(plist 'a)
(remprop 'a 'p)
(get 'a 'p)
(plist 'a)
(remprop 'a 'p)
@@ out
-->1
-->2
-->2
-->((p . 2)(p . 1))
-->((p . 2)(p . 1))
-->1
-->((p . 1))
-->((p . 1))
-->nil
-->()
-->()
-->
### remprop unlinks an inner element and returns it with the properties after it
@@ in
(putprop 'b 1 'x)
(putprop 'b 2 'y)
(putprop 'b 3 'z)
(plist 'b)
(remprop 'b 'y)
(plist 'b)
(remprop 'b 'x)
(plist 'b)
(get 'b 'z)
@@ out
-->1
-->2
-->3
-->((z . 3)(y . 2)(x . 1))
-->((y . 2)(x . 1))
-->((z . 3)(x . 1))
-->((x . 1))
-->((z . 3))
-->3
-->
### missing properties, nil values and properties of other atoms
@@ in
(get 'a 'q)
(remprop 'a 'q)
(putprop 'a nil 'v)
(get 'a 'v)
(putprop 'a () 'e)
(get 'a 'e)
(putprop 'c 9 'v)
(get 'a 'v)
(get 'c 'v)
(get 'c 'e)
@@ out
-->nil
-->()
-->nil
-->nil
-->()
-->()
-->9
-->nil
-->9
-->nil
-->
### indicators are compared by identity, and putprop takes any indicator
@@ in
(setq k '(i))
(putprop 'a 'listed k)
(putprop 'a 'numbered 5)
(putprop 'a 'empty ())
(plist 'a)
(remprop 'a '(i))
(remprop 'a 5)
(remprop 'a k)
(plist 'a)
@@ out
-->(i)
-->listed
-->numbered
-->empty
-->((() . empty)(5 . numbered)((i) . listed))
-->()
-->()
-->(((i) . listed))
-->((() . empty)(5 . numbered))
-->
### plist makes new cells that share the pairs
@@ in
(putprop 'a 1 'p)
(putprop 'a 2 'q)
(eq (car (plist 'a)) (car (plist 'a)))
(eq (plist 'a) (plist 'a))
(setq l (plist 'a))
(remprop 'a 'q)
l
(plist 'a)
(plist 'nothing)
@@ out
-->1
-->2
-->t
-->nil
-->((q . 2)(p . 1))
-->((q . 2)(p . 1))
-->((q . 2)(p . 1))
-->((p . 1))
-->()
-->
### properties of an atom nothing refers to survive a collection, their contents too
@@ in
(putprop 'lonely (list 'x 'y) 'w)
(putprop 'lonely 'kept (gensym))
(gc)
(get 'lonely 'w)
(plist 'lonely)
@@ out
-->(x y)
-->kept
-->t
-->(x y)
-->((g00000 . kept)(w x y))
-->
### setplist stores any value unchanged and ignores surplus arguments
@@ in
(setplist 'a '((p . 1)) 'y)
(get 'a 'p)
(setplist 'a 'x)
(get 'a 'p)
(plist 'a)
(remprop 'a 'p)
(putprop 'a 1 'p)
(get 'a 'p)
(plist 'a)
@@ out
-->((p . 1))
-->1
-->x
-->nil
-->()
-->()
-->1
-->1
-->((p . 1))
-->
### elements that are not pairs are skipped and a tail that is not a list ends the walk
@@ in
(setplist 'b '(1 (p . 2) x (q . 3) () . 7))
(get 'b 'p)
(get 'b 'q)
(get 'b 'x)
(plist 'b)
(remprop 'b 'x)
(remprop 'b 'q)
(get 'b 'q)
(plist 'b)
(setplist 'b 5)
(plist 'b)
(get 'b 'p)
@@ out
-->(1(p . 2) x(q . 3)() . 7)
-->2
-->3
-->nil
-->((p . 2)(q . 3))
-->()
-->((q . 3)() . 7)
-->nil
-->((p . 2))
-->5
-->()
-->nil
-->
### wrong argument lists fail naming the built-in
@@ in
(putprop 'a 1)
(putprop 'a 1 'p 'q)
(putprop 5 1 'p)
(putprop () 1 'p)
(get 'a)
(get 'a 'p 'q)
(get 5 'p)
(get 'a 5)
(get 'a ())
(remprop 'a)
(remprop 'a ())
(remprop 5 'p)
(remprop () 'p)
(remprop 'a 'p 'surplus)
(plist)
(plist 'a 'b)
(plist 5)
(plist ())
(setplist 'a)
(setplist 'a ())
(setplist 5 '(x))
(setplist () '(x))
@@ out
-->--- error evaluating built in function [putprop] ---
er>--- error evaluating built in function [putprop] ---
er>--- error evaluating built in function [putprop] ---
er>--- error evaluating built in function [putprop] ---
er>--- error evaluating built in function [get] ---
er>--- error evaluating built in function [get] ---
er>--- error evaluating built in function [get] ---
er>--- error evaluating built in function [get] ---
er>--- error evaluating built in function [get] ---
er>--- error evaluating built in function [remprop] ---
er>--- error evaluating built in function [remprop] ---
er>--- error evaluating built in function [remprop] ---
er>--- error evaluating built in function [remprop] ---
er>()
er>--- error evaluating built in function [plist] ---
er>--- error evaluating built in function [plist] ---
er>--- error evaluating built in function [plist] ---
er>--- error evaluating built in function [plist] ---
er>--- error evaluating built in function [setplist] ---
er>--- error evaluating built in function [setplist] ---
er>--- error evaluating built in function [setplist] ---
er>--- error evaluating built in function [setplist] ---
er>-->
