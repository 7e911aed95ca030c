# The error level, tracing, the evaluation stack shown by showstack, stack overflow,
# interrupts and the statistics line after each result.

### an error at the normal level leads to the error level, which evaluates further input
@@ in
(car 5)
(car '(a))
@@ out
-->--- error evaluating built in function [car] ---
er>a
er>-->
### a second error at the error level stays there
@@ in
(car 5)
(cdr 5)
t
@@ out
-->--- error evaluating built in function [car] ---
er>--- error evaluating built in function [cdr] ---
er>t
er>-->
### the rest of the line after a failing expression is read at the error level
@@ in
(car 5) 'next (cdr 5) 'last
@@ out
-->--- error evaluating built in function [car] ---
er>next
er>--- error evaluating built in function [cdr] ---
er>last
er>-->
### the bindings of an abandoned call are in force at the error level
@@ in
(defun f (x) (car x))
(f 5)
x
@@ out
-->f
-->--- error evaluating built in function [car] ---
er>5
er>-->
### the end of input at the error level cuts the bindings back to their global values
# A byte 255 ends the console input like a typed end of file; the blanks after it are
# longer than any input buffer, so that what follows them is read at the normal level.
@@ in
(setq g 1)
(defun f (g x) (car x))
(f 5 6)
g
x
<xFF>                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                
g
x
@@ out
-->1
-->f
-->--- error evaluating built in function [car] ---
er>5
er>6
er>-->1
-->--- unbound atom [x] ---
--- error evaluating built in function [eval] ---
er>-->
### tracing a recursive function
@@ in
(defun fact (n) (cond ((= n 0) 1) (t (* n (fact (- n 1))))))
(trace fact)
(fact 2)
@@ out
-->fact
-->(fact)
--><enter> fact (2)
 <enter> fact (1)
  <enter> fact (0)
  <EXIT>  fact 1
 <EXIT>  fact 1
<EXIT>  fact 2
2
-->
### a traced function is traced through apply, mapcar, a variable and a redefinition
@@ in
(defun fact (n) (cond ((= n 0) 1) (t (* n (fact (- n 1))))))
(trace fact)
(mapcar 'fact '(1))
(apply 'fact '(0))
(setq ff 'fact)
(ff 0)
(defun fact (n) n)
(fact 3)
@@ out
-->fact
-->(fact)
--><enter> fact (1)
 <enter> fact (0)
 <EXIT>  fact 1
<EXIT>  fact 1
(1)
--><enter> fact (0)
<EXIT>  fact 1
1
-->fact
--><enter> fact (0)
<EXIT>  fact 1
1
-->fact
--><enter> fact (3)
<EXIT>  fact 3
3
-->
### a traced function named like cadr is traced by eval only, and macroexpand never traces
@@ in
(defun cadr (x) x)
(trace cadr)
(cadr '(1 2))
(apply 'cadr '((1 2)))
(defun uf (a b) (list b a))
(trace uf)
(macroexpand '(uf x))
(trace)
@@ out
-->cadr
-->(cadr)
--><enter> cadr ((1 2))
<EXIT>  cadr (1 2)
(1 2)
-->2
-->uf
-->(uf)
-->(x uf)
-->(uf cadr)
-->
### trace lines write names and values as the printer does
@@ in
(defun |a b| (x) x)
(trace |a b|)
(|a b| '|x y|)
(defun pair (a b) (cons a b))
(trace pair)
(pair 1 '(2))
(pair '(a) ())
@@ out
-->|a b|
-->(|a b|)
--><enter> |a b| (|x y|)
<EXIT>  |a b| |x y|
|x y|
-->pair
-->(pair)
--><enter> pair (1(2))
<EXIT>  pair (1 2)
(1 2)
--><enter> pair ((a)())
<EXIT>  pair ((a))
((a))
-->
### a traced nlambda shows the unevaluated argument forms
@@ in
(defun q fexpr (l) l)
(trace q)
(q a b)
@@ out
-->q
-->(q)
--><enter> q (a b)
<EXIT>  q (a b)
(a b)
-->
### the arguments of a traced lambda are evaluated before its enter line
@@ in
(defun tf (x) x)
(trace tf)
(tf (car 5))
(tf 1)
@@ out
-->tf
-->(tf)
-->--- error evaluating built in function [car] ---
er><enter> tf (1)
<EXIT>  tf 1
1
er>-->
### an error inside traced calls resets the indentation
@@ in
(defun bad (x) (car x))
(defun outer (x) (bad x))
(trace outer bad)
(outer 5)
(outer '(a))
@@ out
-->bad
-->outer
-->(outer bad)
--><enter> outer (5)
 <enter> bad (5)
--- error evaluating built in function [car] ---
er><enter> outer ((a))
 <enter> bad ((a))
 <EXIT>  bad a
<EXIT>  outer a
a
er>-->
### the list of traced functions and untrace
@@ in
(defun f (x) x)
(defun g (x) x)
(trace)
(trace f g)
(trace)
(untrace)
(trace)
(f 1)
(trace f)
(untrace f)
(trace)
@@ out
-->f
-->g
-->()
-->(f g)
-->(g f)
-->(g f)
-->()
-->1
-->(f)
-->(f)
-->()
-->
### built-ins, macros and undefined atoms cannot be traced
@@ in
(trace car)
(defun m macro (x) ''y)
(trace m)
(trace undefinedfn)
(trace ())
(trace 5)
(untrace car)
(untrace m)
@@ out
-->--- error evaluating built in function [trace] ---
er>m
er>--- error evaluating built in function [trace] ---
er>--- error evaluating built in function [trace] ---
er>--- error evaluating built in function [trace] ---
er>--- error evaluating built in function [trace] ---
er>--- error evaluating built in function [untrace] ---
er>--- error evaluating built in function [untrace] ---
er>-->
### the arguments before a refused one are traced
@@ in
(defun f (x) x)
(trace f car)
(trace)
(f 1)
@@ out
-->f
-->--- error evaluating built in function [trace] ---
er>(f)
er><enter> f (1)
<EXIT>  f 1
1
er>-->
### showstack before any error
@@ in
(showstack)
(showstack)
@@ out
-->

t
-->

t
-->
### showstack with an argument is an error, and shows itself afterwards
@@ in
(showstack 1)
(showstack)
@@ out
-->--- error evaluating built in function [showstack] ---
er>
[] (showstack 1)
[] (showstack 1)

t
er>-->
### showstack after an error in nested user functions
@@ in
(defun f (x) (g x))
(defun g (y) (car y))
(f 5)
(showstack)
@@ out
-->f
-->g
-->--- error evaluating built in function [car] ---
er>
[] (car 5)
[] (car y)
[] (g x)
[] (f 5)

t
er>-->
### showstack marks where each inner form sits in the next one
@@ in
(car (cdr (car 5)))
(showstack)
(showstack)
@@ out
-->--- error evaluating built in function [car] ---
er>
[] (car 5)
[] (car 5)
[] (cdr <**>)
[] (car <**>)

t
er>
[] (car 5)
[] (car 5)
[] (cdr <**>)
[] (car <**>)

t
er>-->
### showstack rebuilds the calls of mapcar and apply from their argument lists
@@ in
(mapcar 'car '(5))
(showstack)
(apply 'car '(5))
(showstack)
@@ out
-->--- error evaluating built in function [car] ---
er>
[] (car 5)
[] (car(5))
[] (mapcar car(5))
[] (mapcar 'car '(5))

t
er>--- error evaluating built in function [car] ---
er>
[] (car 5)
[] (car(5))
[] (apply car(5))
[] (apply 'car '(5))

t
er>-->
### showstack keeps the 20 innermost forms
@@ in
(defun deep (n) (cond ((= n 0) (car 5)) (t (deep (- n 1)))))
(deep 30)
(showstack)
@@ out
-->deep
-->--- error evaluating built in function [car] ---
er>
[] (car 5)
[] (car 5)
[] (cond((= n 0) <**>)(t(deep(- n 1))))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))
[] (cond((= n 0)(car 5))(t <**>))
[] (deep(- n 1))

t
er>-->
### the next error replaces the forms that showstack shows
@@ in
(car (cdr (car 5)))
foo
(showstack)
@@ out
-->--- error evaluating built in function [car] ---
er>--- unbound atom [foo] ---
--- error evaluating built in function [eval] ---
er>

t
er>-->
### endless recursion in eval is a stack overflow
@@ in
(defun f (n) (f n))
(f 1)
n
(showstack)
@@ out
-->f
-->
--- Stack OverFlow ---
er>1
er>
[] (f n)
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>
[]  <**>

t
er>-->
### applying an atom whose value is itself recurses until the stack overflows
@@ in
(apply t '(1))
(setq z 'z)
(z 1)
@@ out
-->
--- Stack OverFlow ---
er>z
er>
--- Stack OverFlow ---
er>-->
### endless recursion with a small machine stack
@@ ulimit-s 256
@@ in
(defun f (n) (f n))
(f 1)
n
@@ out
-->f
-->
--- Stack OverFlow ---
er>1
er>-->
### thousands of open parentheses overflow the reader
@@ in
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
@@ out
-->
--- Stack OverFlow ---
er>Syntax Error - bad list nesting!
er>-->
### thousands of open parentheses in a file with a small machine stack
@@ ulimit-s 256
@@ file deep.l
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
@@ args deep.l
@@ in
(car '(ok))
@@ out

--- Stack OverFlow ---
er>ok
er>-->
### a break stops an endless loop and the session goes on at the error level
@@ sigint 0.5
@@ in
(prog () loop (go loop))
(car '(a))
@@ out
-->
--- Interrupted ---
er>a
er>-->
### a break at the error level
@@ sigint 0.5
@@ in
(car 5)
(prog () loop (go loop))
t
@@ out
-->--- error evaluating built in function [car] ---
er>
--- Interrupted ---
er>t
er>-->
### two breaks stop two loops
@@ sigint 0.5
@@ sigint 1.5
@@ in
(prog () loop (go loop))
(prog () loop (go loop))
'done
@@ out
-->
--- Interrupted ---
er>
--- Interrupted ---
er>done
er>-->
### a break keeps the bindings and resets the trace indentation
@@ sigint 0.5
@@ in
(defun spin (x) (prog () loop (go loop)))
(defun id (x) x)
(trace spin id)
(spin 'held)
x
(id 1)
@@ out
-->spin
-->id
-->(spin id)
--><enter> spin (held)

--- Interrupted ---
er>held
er><enter> id (1)
<EXIT>  id 1
1
er>-->
### a break while a command-line file runs abandons the file
@@ sigint 0.5
@@ file loop.l
(prog () loop (go loop))
(setq after 1)

@@ args loop.l
@@ in
after
@@ out

--- Interrupted ---
er>--- unbound atom [after] ---
--- error evaluating built in function [eval] ---
er>-->
### the statistics line follows each result at both levels
@@ args +s
@@ in
t
(car 5)
'(a b)
@@ out
-->t
--- gc=0 times, cons=1%, alpha=1%, heap=1% ---
-->--- error evaluating built in function [car] ---
er>(a b)
--- gc=0 times, cons=1%, alpha=1%, heap=1% ---
er>-->
### the statistics line in a small memory counts collections
@@ args +s
@@ env LISP_BLOCKS=3
@@ startup
lisp86 version 0.1
Wait..<BS><BS><BS><BS><BS><BS>Lisp up with 48840 bytes free, 25% alpha, 15% heap.

@@ in
t
(car 5)
t
(gc)
(gc)
@@ out
-->t
--- gc=0 times, cons=1%, alpha=13%, heap=5% ---
-->--- error evaluating built in function [car] ---
er>t
--- gc=0 times, cons=1%, alpha=13%, heap=5% ---
er>t
--- gc=1 times, cons=1%, alpha=13%, heap=5% ---
er>t
--- gc=2 times, cons=1%, alpha=13%, heap=5% ---
er>-->
