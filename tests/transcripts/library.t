# The library of lisp86 code (lib/): loading it, the control forms, the pretty-printer
# and the help. The library is found in the build tree's lib/, shown as <LIB>.
### loading the library prints the loading line and finds each file in the build tree's copy
@@ in
(load 'control)
(load 'pp)
(load 'control)
(load 'nothere)
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->--- loading [<LIB>/pp.l] ---
t
-->--- loading [<LIB>/control.l] ---
t
-->nil
-->
### LISP_LIB is searched before the library
@@ env LISP_LIB=mylib
@@ file mylib/control.l
(defun mine () 'from-mylib)
@@ in
(load 'control)
(mine)
(load 'pp)
@@ out
-->--- loading [mylib/control.l] ---
t
-->from-mylib
-->--- loading [<LIB>/pp.l] ---
t
-->
### let binds its variables to values computed first and restores them
@@ in
(load 'control)
(setq x 1 y 2)
(let ((x 10) (y x) z) (list x y z))
(list x y)
(defun show () (list x y))
(let ((x 'inner)) (show))
(let ((x 5)) (setq x 6) x)
x
(let () 'no-bindings)
(let ((a 1)))
(let ((u 1) (v 2)) (print u) (print v) (+ u v))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->2
-->(10 1())
-->(1 2)
-->show
-->(inner 2)
-->6
-->1
-->no-bindings
-->()
-->123
-->
### let* binds one variable after the other
@@ in
(load 'control)
(setq x 1 y 2)
(let* ((x 10) (y (+ x 1))) (list x y))
(let ((x 10) (y (+ x 1))) (list x y))
(list x y)
(let* () 'none)
(let* ((a 1) (b (+ a 1)) (c (* b 10))) (list a b c))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->2
-->(10 11)
-->(10 2)
-->(1 2)
-->none
-->(1 2 20)
-->
### if with and without else, when and unless
@@ in
(load 'control)
(if (= 1 1) 'yes 'no)
(if (= 1 2) 'yes 'no)
(if (= 1 2) 'yes (print 'first) 'last)
(if (= 1 2) 'yes)
(if nil 'yes)
(if () 'yes 'no)
(when t (print 'a) 'b)
(when nil (print 'a) 'b)
(unless nil (print 'a) 'b)
(unless t 'b)
(prog () (when t (return 'left)) (print 'not-reached))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->yes
-->no
-->firstlast
-->()
-->()
-->no
-->ab
-->()
-->ab
-->()
-->left
-->
### while, dolist and dotimes with their values
@@ in
(load 'control)
(setq i 0)
(while (< i 3) (print i) (setq i (+ i 1)))
i
(while t (setq i (+ i 1)) (cond ((> i 9) (return i))))
(while (< i 12) (cond ((= i 11) (return 'eleven))) (setq i (+ i 1)))
(dolist (e '(a b c)) (print e))
(dolist (e '(a b c) 'done) (print e))
(dolist (e '(a b c) e) (print e))
(dolist (e '(a b c)) (cond ((eq e 'b) (return 'found-b))))
(dolist (e ()) (print e))
(setq e 'outer)
(dolist (e (list e 'x)) (print e))
e
(dotimes (k 4) (print k))
(dotimes (k 3 (* k 10)) (print k))
(dotimes (k 0 'never) (print k))
(dotimes (k 2.5) (print k))
(dotimes (k 5) (cond ((= k 2) (return 'two))))
(defun squares (n) (let ((r ())) (dotimes (j n) (setq r (cons (* j j) r))) r))
(squares 5)
(dotimes (a 2) (dotimes (b 2) (print (list a b))))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->0
-->012nil
-->3
-->10
-->eleven
-->abcnil
-->abcdone
-->abcc
-->found-b
-->nil
-->outer
-->outerxnil
-->outer
-->0123nil
-->01230
-->never
-->012nil
-->two
-->squares
-->(16 9 4 1 0)
-->(0 0)(0 1)(1 0)(1 1)nil
-->
### a loop body's atoms are not labels
@@ in
(load 'control)
(setq i 0)
(while (< i 2) i (setq i (+ i 1)))
i
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->0
-->nil
-->2
-->
### push and pop change the list an atom holds
@@ in
(load 'control)
(setq s ())
(push 'a s)
(push (+ 1 2) s)
s
(pop s)
s
(pop s)
(pop s)
s
(setq n nil)
(pop n)
(defun collect (l) (let ((out ())) (dolist (x l) (push x out)) out))
(collect '(1 2 3))
(push 1 (car s))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->()
-->(a)
-->(3 a)
-->(3 a)
-->3
-->(a)
-->a
-->()
-->()
-->nil
-->()
-->collect
-->(3 2 1)
-->--- macro push did not return list ---
--- error evaluating built in function [eval] ---
er>-->
### macro calls are rewritten into their expansions
@@ in
(load 'control)
(defun f (x) (if x 'yes 'no))
(getd 'f)
(f t)
(getd 'f)
(macroexpand '(when a b c))
(macroexpand '(push a s))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->f
-->(lambda(x)(if x 'yes 'no))
-->yes
-->(lambda(x)(cond(x 'yes)(t 'no)))
-->(cond(a((lambda() b c))))
-->(setq s(cons a s))
-->
### terpri and printint
@@ in
(load 'control)
(prog () (patom 'a) (terpri) (patom 'b) (terpri))
(printint 5)
(printint 40000)
(printint -123456.7)
(printint 12.9)
(printint 0)
(printint 16777216)
(printint 100000002004087734272)
(printint (* 65536 65536 65536 65536 65536 65536 65536 256))
(printint (* 65536 65536 65536 65536 65536 65536 65536 65536 65536))
(printint 'abc)
(dolist (n (list 32767 32768 1000000 (* 4096 4096 4096))) (printint n) (terpri))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->a
b
nil
-->55
-->4000040000.000000
-->-123456-123456.703125
-->1212.900000
-->00
-->1677721616777216.000000
-->100000002004087734272100000002004087734272.000000
-->13292279957849158729038070602803445761329227995784915872903807060280344576.000000
-->infinf
-->abcabc
-->32767
32768
1000000
68719476736
nil
-->
### pp writes a definition as its defun, indented
@@ in
(load 'pp)
(defun fact (n) (cond ((= n 0) 1) (t (* n (fact (- n 1))))))
(pp 'fact)
(defun union (some-list other-list) (cond ((null some-list) other-list) ((member (car some-list) other-list) (union (cdr some-list) other-list)) (t (cons (car some-list) (union (cdr some-list) other-list)))))
(pp 'union)
(defun q fexpr (l) (print l) (prog (x) (setq x (car l)) again (cond ((null x) (return 'done-with-a-long-name-to-break-the-line))) (setq x (cdr x)) (go again)))
(pp 'q)
(defun m macro (form) (list 'car (cadr form)))
(pp 'm)
(pp 'car)
(pp 'nothing)
@@ out
-->--- loading [<LIB>/pp.l] ---
t
-->fact
-->(defun fact (n) (cond ((= n 0) 1) (t (* n (fact (- n 1))))))
t
-->union
-->(defun union (some-list other-list)
  (cond ((null some-list) other-list)
        ((member (car some-list) other-list)
         (union (cdr some-list) other-list))
        (t (cons (car some-list) (union (cdr some-list) other-list)))))
t
-->q
-->(defun q fexpr (l)
  (print l)
  (prog (x)
    (setq x (car l))
    again
    (cond ((null x) (return 'done-with-a-long-name-to-break-the-line)))
    (setq x (cdr x))
    (go again)))
t
-->m
-->(defun m macro (form) (list 'car (cadr form)))
t
-->car
t
-->nothing
t
-->
### pp breaks data wider than 79 columns
@@ in
(load 'pp)
(pp '(a b c))
(pp ''x)
(pp '(a . b))
(pp '(alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau upsilon phi chi psi omega))
(pp '((alpha . 1) (beta . 2) (gamma . 3) (delta . 4) (epsilon . 5) (zeta . 6) (eta . 7) (theta . 8)))
(pp '(|a b| 1.5 -3 (quote x y) 100000 |1x| () a . b))
(pp '(the-first-element-is-a-long-atom (a b c d e f g h i j k l m n o p q r s t u v w x y z)))
(pp '(a (b (c (d (e (f (g (h (i (j (k (l (one two three four five six seven eight nine ten))))))))))))))
@@ out
-->--- loading [<LIB>/pp.l] ---
t
-->(a b c)
t
-->'x
t
-->(a . b)
t
-->(alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi
 omicron pi rho sigma tau upsilon phi chi psi omega)
t
-->((alpha . 1)
 (beta . 2)
 (gamma . 3)
 (delta . 4)
 (epsilon . 5)
 (zeta . 6)
 (eta . 7)
 (theta . 8))
t
-->(|a b| 1.500000 -3 (quote x y) 100000.000000 |1x| () a . b)
t
-->(the-first-element-is-a-long-atom
 (a b c d e f g h i j k l m n o p q r s t u v w x y z))
t
-->(a (b (c (d (e (f (g (h (i (j (k (l (one two three four five six seven eight
                                     nine ten)))))))))))))
t
-->
### lists that hold the markers of go and return are data to dolist and pp
@@ in
(load 'control)
(load 'pp)
(setq marked (list 'a (car (return)) 'b (car (go 'x)) 'c))
(dolist (x marked 'all) (print x))
(pp marked)
(pp (list (car (return)) (car (return)) 'and 'an 'atom 'long 'enough 'to 'be 'wider 'than 'a 'line 'of 'text))
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->--- loading [<LIB>/pp.l] ---
t
-->(a |$[|return|]$| b |$[|go|]$| c)
-->a|$[|return|]$|b|$[|go|]$|call
-->(a |$[|return|]$| b |$[|go|]$| c)
t
-->(|$[|return|]$| |$[|return|]$| and an atom long enough to be wider than a line
 of text)
t
-->
### pp of a definition that uses the control forms
@@ in
(load 'control)
(load 'pp)
(defun count-to (n) (let ((i 0) (seen ())) (while (< i n) (push i seen) (setq i (+ i 1))) (dolist (s seen 'finished) (print s))))
(pp 'count-to)
(count-to 3)
(pp 'count-to)
@@ out
-->--- loading [<LIB>/control.l] ---
t
-->--- loading [<LIB>/pp.l] ---
t
-->count-to
-->(defun count-to (n)
  (let ((i 0) (seen ()))
    (while (< i n) (push i seen) (setq i (+ i 1)))
    (dolist (s seen 'finished) (print s))))
t
-->210finished
-->(defun count-to (n)
  ((lambda (i seen)
     (prog ()
       %while
       (cond ((null (< i n)) (return)))
       (setq seen (cons i seen))
       (setq i (+ i 1))
       (go %while))
     ((lambda (%dolist-rest)
        (prog (s)
          %dolist
          (cond ((null %dolist-rest) (return 'finished))
                ((setq s (car %dolist-rest) %dolist-rest (cdr %dolist-rest))
                 ()))
          (print s)
          (go %dolist)))
      seen))
   0
   ()))
t
-->
### apropos lists the atoms in use whose names hold a text
@@ in
(load 'help)
(apropos 'scr)
(setq my-car-thing 1)
(apropos 'car)
@@ out
-->--- loading [<LIB>/help.l] ---
--- loading [<LIB>/helpdata.l] ---
t
-->(#scrline# #scrmde# #scrsap# #scrscp# #scrsct# #scrwdot#)
-->1
-->(car mapcar my-car-thing)
-->
### help shows the entry of a built-in from the manual
@@ in
(load 'help)
(help 'car)
(help 'prog)
(help 'cadr)
(help '#scrline#)
(help 'not-a-built-in)
(help 'cr)
(help 5)
@@ out
-->--- loading [<LIB>/help.l] ---
--- loading [<LIB>/helpdata.l] ---
t
-->    (car list)

Returns the first element of a non-empty list. Takes exactly one argument;
fails on (), on nil and on anything that is not a non-empty list.
t
-->    (prog (local ...) statement ...)

Takes its arguments unevaluated. Binds each local variable to (), then
evaluates the statements in turn. A statement that is an atom is a label: it
is not evaluated, and while the prog runs the label is bound as a variable to
the statements that follow it, which is where (go label) continues. (return
value) leaves the prog with that value; running off the end gives nil. When
the prog ends, its locals and labels lose their bindings. () or nil may stand
for an empty list of locals. (prog) with no arguments fails, and so does a
local that is not an atom, after --- bad local variable ---.
t
-->    (cadr list)  (cddr list)  (caddr list)  ...

Every name made of c, one or more of a and d, and r is a combination of car
and cdr, applied from the last letter to the first (see Names of the form
c...r). Takes exactly one argument; a step that meets something other than a
non-empty list fails with the error line naming c{a|d}*r.
t
-->    (#scrline# x1 y1 x2 y2 colour)

Draws a straight line of pixels from (x1, y1) to (x2, y2), both ends included,
in colour. Negative coordinates are taken as 0. On long slanting lines the
last pixel can fall one short of the end point.
t
-->--- no help for [not-a-built-in] ---
nil
-->--- no help for [cr] ---
nil
-->--- no help for [5] ---
nil
-->
### every built-in has a help entry and every entry is a built-in
@@ in
(length (setq builtins (oblist)))
(load 'help)
(defun without-help (l) (cond ((null l) ()) ((get (car l) 'help) (without-help (cdr l))) (t (cons (car l) (without-help (cdr l))))))
(without-help builtins)
(defun entries (l) (cond ((null l) 0) ((get (car l) 'help) (+ 1 (entries (cdr l)))) (t (entries (cdr l)))))
(entries builtins)
(entries (oblist))
(null (get '|c...r| 'help))
@@ out
-->103
-->--- loading [<LIB>/help.l] ---
--- loading [<LIB>/helpdata.l] ---
t
-->without-help
-->(nlambda |$[|go|]$| |$[|return|]$| builtins t lambda nil macro label)
-->entries
-->94
-->95
-->nil
-->
