### car and cdr take list cells apart
@@ in
(car '(a b))
(cdr '(a b))
(cdr '(a))
(car '((x) y))
(cdr '(a . b))
(car '(1.5))
(car (cdr '(a b c)))
@@ out
-->a
-->(b)
-->()
-->(x)
-->b
-->1.500000
-->b
-->
### car and cdr refuse the empty list, nil and every other non-list-cell
@@ in
(car ())
(car nil)
(car 'a)
(car 5)
(cdr ())
(cdr nil)
(cdr 2.5)
(car (cdr '(a)))
@@ out
-->--- error evaluating built in function [car] ---
er>--- error evaluating built in function [car] ---
er>--- error evaluating built in function [car] ---
er>--- error evaluating built in function [car] ---
er>--- error evaluating built in function [cdr] ---
er>--- error evaluating built in function [cdr] ---
er>--- error evaluating built in function [cdr] ---
er>--- error evaluating built in function [car] ---
er>-->
### car and cdr take exactly one argument
@@ in
(car)
(car '(a) '(b))
(cdr)
(cdr '(a) '(b))
@@ out
-->--- error evaluating built in function [car] ---
er>--- error evaluating built in function [car] ---
er>--- error evaluating built in function [cdr] ---
er>--- error evaluating built in function [cdr] ---
er>-->
### an error abandons the rest of the expression and later input is read at er>
@@ in
(cons (car 'x) (cdr ()))
(car '(a))
@@ out
-->--- error evaluating built in function [car] ---
er>a
er>-->
### cons makes a new pair of any two values
@@ in
(cons 'a 'b)
(cons 'a '(b c))
(cons 'a ())
(cons 'a nil)
(cons '(a) 'b)
(cons 1 2)
(cons () ())
(cons (cons 'a 'b) (cons 'c ()))
((lambda (l) (eq (cons (car l) (cdr l)) l)) '(a b))
((lambda (l) (eq (cdr (cons 'x l)) l)) '(a b))
@@ out
-->(a . b)
-->(a b c)
-->(a)
-->(a . nil)
-->((a) . b)
-->(1 . 2)
-->(())
-->((a . b) c)
-->nil
-->t
-->
### cons takes exactly two arguments
@@ in
(cons)
(cons 'a)
(cons 'a 'b 'c)
@@ out
-->--- error evaluating built in function [cons] ---
er>--- error evaluating built in function [cons] ---
er>--- error evaluating built in function [cons] ---
er>-->
### atom and null tell atoms, nil and the empty list apart
@@ in
(atom 'a)
(atom nil)
(atom t)
(atom ())
(atom 5)
(atom '(a))
(null nil)
(null ())
(null 0)
(null 'a)
(null '(a))
(null t)
@@ out
-->t
-->t
-->t
-->nil
-->t
-->nil
-->t
-->t
-->nil
-->nil
-->nil
-->nil
-->
### not is the same test as null
@@ in
(not nil)
(not ())
(not t)
(not 0)
(not 'a)
(not '(nil))
@@ out
-->t
-->t
-->nil
-->nil
-->nil
-->nil
-->
### listp floatp and portp
@@ in
(listp nil)
(listp ())
(listp '(a))
(listp 'a)
(listp t)
(listp 5)
(floatp 2.5)
(floatp 0)
(floatp -3)
(floatp ())
(floatp 'a)
(floatp '(1))
(portp ())
(portp nil)
(portp 'a)
(portp 1)
(portp '(a))
@@ out
-->t
-->t
-->t
-->nil
-->nil
-->nil
-->t
-->t
-->t
-->nil
-->nil
-->nil
-->nil
-->nil
-->nil
-->nil
-->nil
-->
### the type predicates take exactly one argument
@@ in
(atom)
(atom 'a 'b)
(null)
(null nil nil)
(not)
(not 1 2)
(listp)
(listp () ())
(floatp)
(floatp 1 2)
(portp)
(portp 'a 'b)
@@ out
-->--- error evaluating built in function [atom] ---
er>--- error evaluating built in function [atom] ---
er>--- error evaluating built in function [null] ---
er>--- error evaluating built in function [null] ---
er>--- error evaluating built in function [not] ---
er>--- error evaluating built in function [not] ---
er>--- error evaluating built in function [listp] ---
er>--- error evaluating built in function [listp] ---
er>--- error evaluating built in function [floatp] ---
er>--- error evaluating built in function [floatp] ---
er>--- error evaluating built in function [portp] ---
er>--- error evaluating built in function [portp] ---
er>-->
### eq compares identity
@@ in
(eq 'a 'a)
(eq 'a 'b)
(eq nil ())
(eq () ())
(eq nil nil)
(eq 1 1)
(eq '(a) '(a))
((lambda (x) (eq x x)) '(a))
((lambda (x) (eq x x)) 1)
@@ out
-->t
-->nil
-->nil
-->t
-->t
-->nil
-->nil
-->t
-->t
-->
### eq takes exactly two arguments
@@ in
(eq)
(eq 'a)
(eq 'a 'a 'a)
@@ out
-->--- error evaluating built in function [eq] ---
er>--- error evaluating built in function [eq] ---
er>--- error evaluating built in function [eq] ---
er>-->
### equal compares contents
@@ in
(equal 1 1)
(equal 1 1.0)
(equal 0 -0)
(equal 1 2)
(equal 'a 'a)
(equal 'a 'b)
(equal nil ())
(equal () ())
(equal '(a (b . 2)) '(a (b . 2)))
(equal '(a) '(a . nil))
(equal '(a b) '(a c))
(equal '(a b) '(a b c))
(equal '(a b c) '(a b))
(equal '(1 (2 (3 . x))) '(1.0 (2 (3 . x))))
(equal '(1 (2 (3 . x))) '(1.0 (2 (3 . y))))
(equal 'a '(a))
(equal 1 'a)
(equal '(()) '(nil))
@@ out
-->t
-->t
-->t
-->nil
-->t
-->nil
-->nil
-->t
-->t
-->nil
-->nil
-->nil
-->nil
-->t
-->nil
-->nil
-->nil
-->nil
-->
### equal takes exactly two arguments
@@ in
(equal)
(equal 'a)
(equal 1 1 1)
@@ out
-->--- error evaluating built in function [equal] ---
er>--- error evaluating built in function [equal] ---
er>--- error evaluating built in function [equal] ---
er>-->
### c{a|d}*r names walk their letters from right to left
@@ in
(cadr '(a b c))
(cddr '(a b))
(caddr '(a b c))
(cdar '((a . b)))
(caar '((a) b))
(cadar '((a b)))
(cddddr '(1 2 3 4 5))
(caddddddr '(0 1 2 3 4 5 6 7))
(cdddr '(a b c))
(cadr '(a ()))
@@ out
-->b
-->()
-->c
-->b
-->a
-->b
-->(5)
-->6
-->()
-->()
-->
### c{a|d}*r names fail when a letter meets something other than a list cell
@@ in
(caddr '(a b))
(caar '(a))
(cadr '(a . b))
(cadr 5)
(cddr nil)
(cadr)
(cadr '(a b) '(c))
@@ out
-->--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>--- error evaluating built in function [c{a|d}*r] ---
er>-->
### assoc finds the first pair whose car is the key
@@ in
(assoc 'b '((a . 1) (b . 2)))
(assoc 'c '((a . 1)))
(assoc 'a '((a . 1) (a . 2)))
(assoc 'a '((b . 1) x 7 () (a . 3)))
(assoc 'a '((a)))
(assoc nil '((a . 1) (nil . 2)))
(assoc 'x ())
(assoc 'x nil)
(assoc 'a '((a . 1) . z))
((lambda (l) (eq (assoc 'b l) (cadr l))) '((a . 1) (b . 2)))
@@ out
-->(b . 2)
-->()
-->(a . 1)
-->(a . 3)
-->(a)
-->(nil . 2)
-->()
-->()
-->(a . 1)
-->t
-->
### assoc needs an atom key and a list
@@ in
(assoc 1 '((1 . a)))
(assoc () '((a . 1)))
(assoc '(a) '(((a) . 1)))
(assoc 'a 'b)
(assoc 'a 5)
(assoc 'b '((a . 1) . z))
(assoc 'a)
(assoc 'a '((a)) 'c)
(assoc)
@@ out
-->--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>--- error evaluating built in function [assoc] ---
er>-->
### pairlis pairs keys with values in front of the tail
@@ in
(pairlis '(a b c) '(1 2) nil)
(pairlis '(a b c) '(1 2) '((z . 9)))
(pairlis '(a) '(1 2 3) ())
(pairlis '(a b) '((1) 2) 'end)
(pairlis '(a) '(1 . 2) ())
((lambda (tl) (eq (cdr (pairlis '(a) '(1) tl)) tl)) '((z)))
(assoc 'b (pairlis '(a b) '(1 2) ()))
@@ out
-->((a . 1)(b . 2)(c) . nil)
-->((a . 1)(b . 2)(c)(z . 9))
-->((a . 1))
-->((a 1)(b . 2) . end)
-->((a . 1))
-->t
-->(b . 2)
-->
### pairlis needs two list cells and a tail
@@ in
(pairlis () '(1) nil)
(pairlis '(a) () nil)
(pairlis nil '(1) nil)
(pairlis 'a '(1) nil)
(pairlis '(a) 1 nil)
(pairlis '(a . b) '(1 2) nil)
(pairlis '(a b) '(1 . 2) nil)
(pairlis '(a) '(1))
(pairlis '(a) '(1) nil nil)
(pairlis)
@@ out
-->--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>--- error evaluating built in function [pairlis] ---
er>-->
### reverse makes a reversed copy sharing the elements
@@ in
(reverse '(a b c))
(reverse '(a))
(reverse nil)
(reverse ())
(reverse '(1 (2 3)))
((lambda (l) (eq (car (reverse l)) (cadr l))) '(1 (2 3)))
((lambda (l) (eq (reverse l) l)) '(a))
((lambda (l) (reverse l) l) '(a b c))
@@ out
-->(c b a)
-->(a)
-->()
-->()
-->((2 3) 1)
-->t
-->nil
-->(a b c)
-->
### reverse needs one list
@@ in
(reverse 'a)
(reverse 5)
(reverse '(a . b))
(reverse)
(reverse '(a) '(b))
@@ out
-->--- error evaluating built in function [reverse] ---
er>--- error evaluating built in function [reverse] ---
er>--- error evaluating built in function [reverse] ---
er>--- error evaluating built in function [reverse] ---
er>--- error evaluating built in function [reverse] ---
er>-->
### append concatenates copies of all its arguments
@@ in
(append '(a) '(b c))
(append nil () '(a))
(append '(a b))
(append ())
(append nil)
(append '(a) nil '(b) () '(c d))
(append '((x)) '(y))
((lambda (l) (eq (append l) l)) '(a))
((lambda (l) (eq (cdr (append '(a) l)) l)) '(b))
((lambda (l) (eq (car (append l)) (car l))) '((a)))
((lambda (l) (append l '(z)) l) '(a b))
@@ out
-->(a b c)
-->(a)
-->(a b)
-->()
-->()
-->(a b c d)
-->((x) y)
-->nil
-->nil
-->t
-->(a b)
-->
### append needs at least one argument and only lists
@@ in
(append)
(append '(a) 'b)
(append 'b '(a))
(append '(a) 5)
(append '(a . b) '(c))
(append '(a) '(b . c))
@@ out
-->--- error evaluating built in function [append] ---
er>--- error evaluating built in function [append] ---
er>--- error evaluating built in function [append] ---
er>--- error evaluating built in function [append] ---
er>--- error evaluating built in function [append] ---
er>--- error evaluating built in function [append] ---
er>-->
### list returns its arguments
@@ in
(list 'a)
(list 'a 'b 1)
(list ())
(list nil)
(list (list 'a) 'b)
(list)
@@ out
-->(a)
-->(a b 1)
-->(())
-->(nil)
-->((a) b)
-->--- error evaluating built in function [list] ---
er>-->
### nth counts from zero and truncates its index
@@ in
(nth 0 '(a b))
(nth 1 '(a b))
(nth 2 '(a b))
(nth 1.9 '(a b c))
(nth 0.5 '(a))
(nth -0.5 '(a))
(nth 0 '(a . b))
(nth 1 '(a (b c)))
@@ out
-->a
-->b
-->()
-->b
-->a
-->a
-->a
-->(b c)
-->
### nth fails past the end, on negative indexes and on a bad list
@@ in
(nth 3 '(a b))
(nth -1 '(a))
(nth -40000 '(a))
(nth 40000 '(a))
(nth 0 ())
(nth 0 nil)
(nth 0 'a)
(nth 1 '(a . b))
(nth 2 '(a . b))
(nth 'a '(a))
(nth () '(a))
(nth 0)
(nth 0 '(a) 'b)
(nth)
@@ out
-->--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>--- error evaluating built in function [nth] ---
er>-->
### length counts the elements of a list
@@ in
(length ())
(length nil)
(length '(a))
(length '(a (b c) d))
(length '(() ()))
(floatp (length '(a)))
@@ out
-->0
-->0
-->1
-->3
-->2
-->t
-->
### length needs exactly one proper list
@@ in
(length 'a)
(length 5)
(length '(a . b))
(length '(a b) 'c)
(length)
@@ out
-->--- error evaluating built in function [length] ---
er>--- error evaluating built in function [length] ---
er>--- error evaluating built in function [length] ---
er>--- error evaluating built in function [length] ---
er>--- error evaluating built in function [length] ---
er>-->
### length counts a list longer than 32767 elements
# f copies its list four times; four calls turn 129 elements into 33024.
@@ in
(length ((lambda (f) (f (f (f (f '(0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 91 92 93 94 95 96 97 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 122 123 124 125 126 127 128)))))) '(lambda (x) (append x x x x))))
@@ out
-->33024.000000
-->
### type names the kind of a value
@@ in
(type ())
(type nil)
(type 2.5)
(type 'a)
(type '(a))
(type t)
(eq (type 1) 'float)
(eq (type '(a)) (type ()))
@@ out
-->list
-->atom
-->float
-->atom
-->list
-->atom
-->t
-->t
-->
### type takes exactly one argument
@@ in
(type)
(type 1 2)
@@ out
-->--- error evaluating built in function [type] ---
er>--- error evaluating built in function [type] ---
er>-->
### exit takes no arguments
@@ in
(exit 0)
(car '(a))
@@ out
-->--- error evaluating built in function [exit] ---
er>a
er>-->
### exit ends the program at once and nothing later is read
@@ in
(car '(a))
(cons 'b (exit))
(car '(c))
@@ out
-->a
-->
### exit at the error level ends the program too
@@ in
(car ())
(exit)
(car '(c))
@@ out
-->--- error evaluating built in function [car] ---
er>
