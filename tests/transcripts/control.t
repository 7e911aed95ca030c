# Control and definition: cond, prog with go and return, set and setq, and and or, the
# definition forms, and eval, apply, mapcar and macroexpand as built-ins.

### cond takes the form after the first true test
@@ in
(cond ((null nil) 'a 'b))
(cond (nil 1))
(cond)
(cond (() 1) (t 2))
(cond () (t 3))
(cond (nil 1) ('nil 2) (t 3))
(cond ((car '(x)) 'y))
@@ out
-->a
-->()
-->()
-->2
-->3
-->3
-->y
-->
### a cond clause with a test and no form gives the value of the test
@@ in
(cond (nil 1) ('x))
(cond (t))
(cond ((car '(a))))
@@ out
-->x
-->t
-->a
-->
### a cond clause that is an atom is an error
@@ in
(cond a)
(cond (nil 1) b)
@@ out
-->--- error evaluating built in function [cond] ---
er>--- error evaluating built in function [cond] ---
er>-->
### a prog loop with go and return
@@ in
(prog (i) (setq i 0) loop (cond ((= i 3) (return i))) (setq i (+ i 1)) (go loop))
(prog (n) (setq n 0) a (setq n (+ n 1)) (cond ((< n 5) (go a))) (return n))
@@ out
-->3
-->5
-->
### a prog that runs off its end gives nil
@@ in
(prog () (return))
(prog ())
(prog () 5)
(prog (x) (return x))
(prog nil (return 4))
@@ out
-->nil
-->nil
-->nil
-->()
-->4
-->
### prog without arguments and with a local that is not an atom
@@ in
(prog)
(prog (x (y)) (return 1))
x
(prog (1) 2)
@@ out
-->--- error evaluating built in function [prog] ---
er>--- bad local variable ---
--- error evaluating built in function [prog] ---
er>()
er>--- bad local variable ---
--- error evaluating built in function [prog] ---
er>-->
### labels are bound to the statements after them while the prog runs
@@ in
(prog () nil (return nil))
(prog () t (return t))
(prog (a) a (return a))
(prog () undefinedlabel (return 1))
(prog () lab (return 1))
lab
@@ out
-->((return nil))
-->((return t))
-->((return a))
-->1
-->1
-->--- unbound atom [lab] ---
--- error evaluating built in function [eval] ---
er>-->
### nil as a prog statement is a label and is not evaluated
@@ in
(prog () (print 1) nil (print 2))
@@ out
-->12nil
-->
### prog locals and labels stay bound at the error level
@@ in
(prog (loc) lab (car 5))
lab
loc
@@ out
-->--- error evaluating built in function [car] ---
er>((car 5))
er>()
er>-->
### prog locals and labels are unbound when the prog ends
@@ in
(setq v 1)
(prog (v) (setq v 2))
v
(prog () v (return 'done))
v
@@ out
-->1
-->nil
-->1
-->done
-->1
-->
### prog unbinds what it bound when a displacing macro rewrote its statements or locals
# The statement list, and then the list of locals, is itself evaluated as a macro call while
# the prog runs and is overwritten by the expansion (quote g); the prog must still unbind the
# label m (then the local m), not quote and g, so g keeps its global value.
@@ in
(setq g 'global-value)
(defun m macro (l) (list 'quote 'g))
(setq s (list 'm '(eval s) '(return 'done)))
(eval (cons 'prog (cons nil s)))
s
g
m
(setq v (list 'm))
(eval (list 'prog v '(eval v) '(return m)))
v
g
m
@@ out
-->global-value
-->m
-->(m(eval s)(return 'done))
-->done
--> 'g
-->global-value
-->(macro(l)(list 'quote 'g))
-->(m)
-->()
--> 'g
-->global-value
-->(macro(l)(list 'quote 'g))
-->
### a prog at the error level unbinds only what it bound itself
# The nested progs abandoned by the error leave their locals and labels bound; the prog run
# afterwards removes its own local and label and none of theirs.
@@ in
(prog (a) lab1 (prog (b) lab2 (car 5)))
(prog (c) lab3 (return (list a b lab2)))
a
b
lab2
c
@@ out
-->--- error evaluating built in function [car] ---
er>(()()((car 5)))
er>()
er>()
er>((car 5))
er>--- unbound atom [c] ---
--- error evaluating built in function [eval] ---
er>-->
### a go to a label that is not bound
@@ in
(prog () (go nowhere))
@@ out
-->--- unbound atom [nowhere] ---
--- error evaluating built in function [eval] ---
er>-->
### markers act wherever they become the value of a prog statement
@@ in
(defun r7 () (return 7))
(prog () (r7) (return 1))
(r7)
(prog (y) (setq y (return 1)) (return 2))
(prog () (cond (t (return 'c))) (return 'd))
@@ out
-->r7
-->7
-->(|$[|return|]$| 7)
-->1
-->c
-->
### return leaves only the innermost prog
@@ in
(prog () (prog () (return 1)) (return 2))
@@ out
-->2
-->
### a go to a label of the outer prog makes the inner prog go on with the outer statements
@@ in
(prog (r) (prog () (go out)) (setq r 'inner-done) out (return r))
(prog (n) (setq n 0) top (setq n (+ n 1)) (prog () (cond ((< n 3) (go top)))) (return n))
@@ out
-->inner-done
-->3
-->
### markers that reach no prog are ordinary values
@@ in
(return 5)
(go 'x)
(list (return))
(go)
@@ out
-->(|$[|return|]$| 5)
-->(|$[|go|]$| x)
-->((|$[|return|]$| nil))
-->--- error evaluating built in function [go] ---
er>-->
### set
@@ in
(set 'a 1)
a
(set (car '(b)) 'bee)
b
(set 'a)
(set 5 1)
(set () 1)
(set 'a 1 2)
a
@@ out
-->1
-->1
-->bee
-->bee
-->--- error evaluating built in function [set] ---
er>--- error evaluating built in function [set] ---
er>--- error evaluating built in function [set] ---
er>--- error evaluating built in function [set] ---
er>1
er>-->
### setq assigns pair by pair
@@ in
(setq a 1 b (+ a 1))
b
(setq)
(setq a)
(setq 5 1)
(setq a 7 b)
a
@@ out
-->2
-->2
-->()
-->--- error evaluating built in function [setq] ---
er>--- error evaluating built in function [setq] ---
er>--- error evaluating built in function [setq] ---
er>7
er>-->
### setq of a parameter changes the innermost binding only
@@ in
(setq p 'global)
(defun f (p) (setq p 'local) p)
(f 1)
p
@@ out
-->global
-->f
-->local
-->global
-->
### and and or evaluate every argument and answer t or nil
@@ in
(or 1 2)
(and 1 2)
(and 1 nil)
(and ())
(or nil ())
(or nil 'x)
(and nil (car 5))
(or t (car 5))
(and)
(or)
@@ out
-->t
-->t
-->nil
-->nil
-->nil
-->t
-->--- error evaluating built in function [car] ---
er>--- error evaluating built in function [car] ---
er>--- error evaluating built in function [and] ---
er>--- error evaluating built in function [or] ---
er>-->
### defun with and without a type word
@@ in
(defun f (x) (car x))
(getd 'f)
(defun f expr (x) (car x))
(getd 'f)
(f '(a))
(defun f fexpr (l) l)
(getd 'f)
(defun g () 1 2)
(g)
(defun)
@@ out
-->f
-->(lambda(x)(car x))
-->f
-->(lambda(x)(car x))
-->a
-->f
-->(nlambda(l) l)
-->g
-->2
-->()
-->
### malformed defun
@@ in
(defun f (x))
(defun f foo (x) x)
(defun 5 (x) x)
(defun f)
(defun f expr)
(defun f expr (x))
(defun () (x) x)
(getd 'f)
@@ out
-->--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>--- error evaluating built in function [defun] ---
er>nil
er>-->
### defun replaces a built-in
@@ in
(defun gc () 'mine)
(gc)
(getd 'gc)
@@ out
-->gc
-->mine
-->(lambda() 'mine)
-->
### getd
@@ in
(getd 'car)
(getd 'undefinedthing)
(defun g (x) x)
(getd 'g)
(getd)
(getd ())
(getd 5)
(getd 'g 'g)
@@ out
-->nil
-->nil
-->g
-->(lambda(x) x)
-->--- error evaluating built in function [getd] ---
er>--- error evaluating built in function [getd] ---
er>--- error evaluating built in function [getd] ---
er>--- error evaluating built in function [getd] ---
er>-->
### def takes its arguments unevaluated
@@ in
(def d1 (lambda (x) (cons x x)))
(d1 1)
(def d5 (macro (f) ''m))
(d5)
(def d6 (nlambda (l) l))
(d6 a)
(getd 'd6)
@@ out
-->d1
-->(1 . 1)
-->d5
-->m
-->d6
-->(a)
-->(nlambda(l) l)
-->
### malformed def
@@ in
(def d2 (foo))
(def d3)
(def 5 (lambda (x) x))
(def d4 (lambda (x) x) extra)
(def d6 5)
(def d7 ())
@@ out
-->--- error evaluating built in function [def] ---
er>--- error evaluating built in function [def] ---
er>--- error evaluating built in function [def] ---
er>--- error evaluating built in function [def] ---
er>--- error evaluating built in function [def] ---
er>--- error evaluating built in function [def] ---
er>-->
### putd takes its arguments evaluated
@@ in
(putd 'p1 '(lambda (x) x))
(p1 9)
(putd 'p2 (list 'lambda '(x) '(cons x 'z)))
(p2 1)
(putd 'p3 5)
(putd 'p4)
(putd 'p5 '(lambda (x) x) 'extra)
(putd 5 '(lambda (x) x))
@@ out
-->p1
-->9
-->p2
-->(1 . z)
-->--- error evaluating built in function [putd] ---
er>--- error evaluating built in function [putd] ---
er>--- error evaluating built in function [putd] ---
er>--- error evaluating built in function [putd] ---
er>-->
### eval as a built-in
@@ in
(eval ''a)
(eval '(car '(1 2)))
(eval ''p 'q)
(eval (list 'cons 1 2))
(eval)
@@ out
-->a
-->1
-->p
-->(1 . 2)
-->--- error evaluating built in function [eval] ---
er>-->
### apply as a built-in
@@ in
(apply 'cons '(a b))
(apply '(lambda (x) x) '(5))
(defun two (a b) (list b a))
(apply 'two '(1 2))
(apply (getd 'two) '(3 4))
(apply 'car)
(apply)
(apply 'car '((1)) 3)
@@ out
-->(a . b)
-->5
-->two
-->(2 1)
-->(4 3)
-->--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>--- error evaluating built in function [apply] ---
er>-->
### mapcar
@@ in
(mapcar 'cons '(1 2 3) '(a b))
(mapcar 'car '())
(mapcar '(lambda (x) (cons x x)) '(1 2))
(mapcar 'car '((a) (b)))
(mapcar 'list '(1 2) '(a))
(defun inc (n) (+ n 1))
(mapcar 'inc '(1 2 3))
@@ out
-->((1 . a)(2 . b)(3))
-->()
-->((1 . 1)(2 . 2))
-->(a b)
-->((1 a)(2()))
-->inc
-->(2 3 4)
-->
### mapcar without a function or without lists
@@ in
(mapcar 'car)
(mapcar)
(mapcar () '(1))
@@ out
-->--- error evaluating built in function [mapcar] ---
er>--- error evaluating built in function [mapcar] ---
er>--- error evaluating built in function [mapcar] ---
er>-->
### macroexpand expands once and leaves the form unchanged
@@ in
(defun m macro (form) (list 'car (car (cdr form))))
(setq fm '(m '(1 2)))
(macroexpand fm)
fm
(eval fm)
fm
@@ out
-->m
-->(m '(1 2))
-->(car '(1 2))
-->(m '(1 2))
-->1
-->(car '(1 2))
-->
### macroexpand of a user function runs it on the whole form
@@ in
(defun uf2 (a b) (list b a))
(macroexpand '(uf2 x))
(defun uf3 fexpr (l) l)
(macroexpand '(uf3 1 2))
@@ out
-->uf2
-->(x uf2)
-->uf3
-->(uf3 1 2)
-->
### macroexpand warns when the expansion is not a non-empty list
@@ in
(defun mw macro (f) nil)
(macroexpand '(mw))
(defun mw2 macro (f) ())
(macroexpand '(mw2 a))
(defun mw3 macro (f) 5)
(macroexpand '(mw3))
@@ out
-->mw
-->--- Warning macro did not return a non empty list ---
nil
-->mw2
-->--- Warning macro did not return a non empty list ---
()
-->mw3
-->--- Warning macro did not return a non empty list ---
5
-->
### macroexpand of anything but a macro or user-function call
@@ in
(macroexpand '(car x))
(defun m macro (form) ''x)
(macroexpand 'm)
(macroexpand)
(macroexpand '(m 1) 2)
(macroexpand ())
(macroexpand '((lambda (x) x) 1))
@@ out
-->--- error evaluating built in function [macroexpand] ---
er>m
er>--- error evaluating built in function [macroexpand] ---
er>--- error evaluating built in function [macroexpand] ---
er>--- error evaluating built in function [macroexpand] ---
er>--- error evaluating built in function [macroexpand] ---
er>--- error evaluating built in function [macroexpand] ---
er>-->
