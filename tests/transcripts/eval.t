# eval and apply: values that evaluate to themselves, variables, the four kinds of user
# function, displacing macros, parameter binding and its failures, dynamic scope, c{a|d}*r.

### values that evaluate to themselves
@@ in
(quote x)
1.5
42
()
t
nil
@@ out
-->x
-->1.500000
-->42
-->()
-->t
-->nil
-->
### an unbound atom
@@ in
foo
@@ out
-->--- unbound atom [foo] ---
--- error evaluating built in function [eval] ---
er>-->
### unbound atoms inside a call and with a name that needs bars
@@ in
(car (cons undefinedvar 1))
|a b|
@@ out
-->--- unbound atom [undefinedvar] ---
--- error evaluating built in function [eval] ---
er>--- unbound atom [a b] ---
--- error evaluating built in function [eval] ---
er>-->
### a built-in's atom has no value
@@ in
car
cond
@@ out
-->--- unbound atom [car] ---
--- error evaluating built in function [eval] ---
er>--- unbound atom [cond] ---
--- error evaluating built in function [eval] ---
er>-->
### an atom defined with defun evaluates to its lambda until it gets a value
@@ in
(defun f (x) x)
f
(setq f 5)
f
(f 3)
@@ out
-->f
-->(lambda(x) x)
-->5
-->5
-->3
-->
### a variable whose value is a function is applied
@@ in
(setq g '(lambda (x) (car x)))
(g '(1 2))
(setq h 'car)
(h '(a b))
(setq nl '(nlambda (l) l))
(nl 'a 'b)
(nl a)
@@ out
-->(lambda(x)(car x))
-->1
-->car
-->a
-->(nlambda(l) l)
-->(a b)
-->--- unbound atom [a] ---
--- error evaluating built in function [eval] ---
er>-->
### lambda, nlambda and label expressions at the head of a call
@@ in
((lambda (x y) (cons x y)) 1 2)
((nlambda (l) l) a b)
((nlambda (l) (car l)) (car 5))
((lambda () 'none))
((lambda (x) x 'second) 1)
((label f (lambda (n) (cond ((= n 0) 1) (t (* n (f (- n 1))))))) 5)
f
@@ out
-->(1 . 2)
-->(a b)
-->(car 5)
-->none
-->second
-->120
-->--- unbound atom [f] ---
--- error evaluating built in function [eval] ---
er>-->
### a label is bound while its function runs and can be seen by the functions it calls
@@ in
(defun peek () self)
((label self (lambda () (peek))))
@@ out
-->peek
-->(lambda()(peek))
-->
### a macro call is replaced by its expansion
@@ in
(def m (macro (form) (list 'car (car (cdr form)))))
(setq form '(m '(1 2)))
(eval form)
form
(m '(3 4))
(defun h2 () (m '(5 6)))
(getd 'h2)
(h2)
(getd 'h2)
(h2)
@@ out
-->m
-->(m '(1 2))
-->1
-->(car '(1 2))
-->3
-->h2
-->(lambda()(m '(5 6)))
-->5
-->(lambda()(car '(5 6)))
-->5
-->
### macros defined by defun with the macro type
@@ in
(defun m2 macro (form) (list 'quote (cdr form)))
(m2 a b)
(getd 'm2)
(defun first macro (form) (cons 'car (cdr form)))
(first '(x y))
(defun m3 macro (form) (list 'first (cadr form)))
(m3 '(p q))
@@ out
-->m2
-->(a b)
-->(macro(form)(list 'quote(cdr form)))
-->first
-->x
-->m3
-->p
-->
### a macro reached through apply gets the argument list and its expansion is not evaluated
@@ in
(defun m2 macro (form) (list 'quote (cdr form)))
(apply 'm2 '(a b))
@@ out
-->m2
--> '(b)
-->
### a macro whose expansion is not a list
@@ in
(defun bad macro (f) 5)
(bad)
(defun bad2 macro (f) ())
(bad2 1)
@@ out
-->bad
-->--- macro bad did not return list ---
--- error evaluating built in function [eval] ---
er>bad2
er>--- macro bad2 did not return list ---
--- error evaluating built in function [eval] ---
er>-->
### too few arguments leave the first parameter bound at the error level
@@ in
((lambda (x y) x) 1)
x
y
@@ out
-->--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>1
er>--- unbound atom [y] ---
--- error evaluating built in function [eval] ---
er>-->
### wrong numbers of arguments
@@ in
((lambda (x) x) 1 2)
x
((lambda () 1) 2)
(defun f1 (a b) a)
(f1 1 2 3)
(f1)
((nlambda (a b) a) 1 2)
((nlambda () 5) 1)
((nlambda () 5))
(defun m4 macro (a b) a)
(m4 1)
@@ out
-->--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>1
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>f1
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>m4
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>-->
### parameters that are not atoms
@@ in
((lambda (x (y)) x) 1 2)
x
((lambda (()) 1) 2)
((lambda (1) 1) 2)
((lambda x x) 1)
((lambda x 5))
@@ out
-->--- bad formal parameter in user function ---
--- error evaluating built in function [apply] ---
er>1
er>--- bad formal parameter in user function ---
--- error evaluating built in function [apply] ---
er>--- bad formal parameter in user function ---
--- error evaluating built in function [apply] ---
er>--- bad formal parameter in user function ---
--- error evaluating built in function [apply] ---
er>--- too few/many parameters to user function ---
--- error evaluating built in function [apply] ---
er>-->
### the bindings of failed calls pile up at the error level
@@ in
(setq x 1)
(defun f (x) (car x))
(f 5)
x
(f 6)
x
@@ out
-->1
-->f
-->--- error evaluating built in function [car] ---
er>5
er>--- error evaluating built in function [car] ---
er>6
er>-->
### variables are dynamically scoped
@@ in
(defun f (x) (g))
(defun g () x)
(f 3)
(setq x 1)
(defun h (x) (setq x 10) x)
(h 5)
x
(defun k () (setq y 2))
(k)
y
(defun show () v)
(defun outer (v) (show))
(outer 'inner)
(setq v 'global)
(show)
(outer 'inner)
v
@@ out
-->f
-->g
-->3
-->1
-->h
-->10
-->1
-->k
-->2
-->2
-->show
-->outer
-->inner
-->global
-->global
-->inner
-->global
-->
### a parameter named twice, and t and nil as parameters
@@ in
((lambda (z z) z) 1 2)
((lambda (t) t) 5)
t
((lambda (nil) nil) 7)
nil
z
@@ out
-->2
-->5
-->t
-->7
-->nil
-->--- unbound atom [z] ---
--- error evaluating built in function [eval] ---
er>-->
### c{a|d}*r names through eval and apply
@@ in
(caddr '(1 2 3))
(cdar '((a b)))
(cddddr '(1 2 3 4 5))
(apply 'car '((1 2)))
(apply 'cadr '((1 2)))
(defun cadr (x) x)
(cadr '(1 2))
(apply 'cadr '((1 2)))
(mapcar 'cadr '((1 2) (3 4)))
(setq c2 'cadr)
(c2 '(7 8))
(caddr '(1 2))
@@ out
-->3
-->(b)
-->(5)
-->1
-->2
-->cadr
-->(1 2)
-->2
-->(2 4)
-->cadr
-->8
-->--- error evaluating built in function [c{a|d}*r] ---
er>-->
### a user car is used by eval but apply still takes car apart
@@ in
(defun car (x) 'mine)
(car '(1))
(apply 'car '((1)))
(mapcar 'car '((1) (2)))
@@ out
-->car
-->mine
-->1
-->(1 2)
-->
### built-ins that take their arguments unevaluated cannot be applied
@@ in
(apply 'quote '(a))
(mapcar 'quote '(a))
@@ out
-->--- unbound atom [quote] ---
--- error evaluating built in function [eval] ---
er>--- unbound atom [quote] ---
--- error evaluating built in function [eval] ---
er>-->
### things that cannot be applied
@@ in
(apply 5 '(1))
((foo) 1)
(5 1)
(() 1)
((quote (lambda (x) x)) 1)
(apply 'undefinedfn '(1))
(undefinedfn 1)
(apply () '(1))
@@ out
-->--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>--- unbound atom [undefinedfn] ---
--- error evaluating built in function [eval] ---
er>--- unbound atom [undefinedfn] ---
--- error evaluating built in function [eval] ---
er>--- error evaluating built in function [apply] ---
er>-->
### functions defined as nlambda receive the argument forms
@@ in
(defun q fexpr (l) l)
(q a b c)
(q)
(q (car 5))
(apply 'q '(x y))
@@ out
-->q
-->(a b c)
-->()
-->((car 5))
-->(x y)
-->
### a function expression with no forms gives the empty list
@@ in
(def d7 (lambda ()))
(d7)
((lambda (x)) 1)
@@ out
-->d7
-->()
-->()
-->
### recursion through arithmetic overflows the MarkStack at the same depth
@@ in
(defun p (n) (cond ((= n 0) 0) (t (+ (- n 1) (p (- n 1))))))
(p 998)
(p 999)
@@ out
-->p
-->497503.000000
-->
--- Stack OverFlow ---
er>-->
### nested arithmetic at the bottom of a deep recursion fits or overflows the MarkStack
@@ in
(defun z (n) (cond ((= n 0) (+ 1 (* 2 (- 3 (+ 4 (* 5 (- 6 (car (cdr (quote (1 2))))))))))) (t (z (- n 1)))))
(z 1594)
(z 1595)
@@ out
-->z
-->-41
-->
--- Stack OverFlow ---
er>-->
### an error inside nested arithmetic holds every form on the way for showstack
@@ in
(defun d (n) (cond ((= n 0) (+ 1 (* 2 (car 'x)))) (t (+ (- n 1) (d (- n 1))))))
(d 3)
(showstack)
@@ out
-->d
-->--- error evaluating built in function [car] ---
er>
[] (car x)
[] (car 'x)
[] (* 2 <**>)
[] (+ 1 <**>)
[] (cond((= n 0) <**>)(t(+(- n 1)(d(- n 1)))))
[] (d(- n 1))
[] (+(- n 1) <**>)
[] (cond((= n 0)(+ 1(* 2(car 'x))))(t <**>))
[] (d(- n 1))
[] (+(- n 1) <**>)
[] (cond((= n 0)(+ 1(* 2(car 'x))))(t <**>))
[] (d(- n 1))
[] (+(- n 1) <**>)
[] (cond((= n 0)(+ 1(* 2(car 'x))))(t <**>))
[] (d 3)

t
er>-->
