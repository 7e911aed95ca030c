# The printer: blanks between elements, dotted pairs, quote forms, names between bars when
# they would not read back, and the two number formats.

### the empty list and nil
@@ in
()
nil
(cons nil nil)
(cons () ())
(cons 'a ())
(cons () 'a)
@@ out
-->()
-->nil
-->(nil . nil)
-->(())
-->(a)
-->(() . a)
-->
### a blank only before an element that is an atom or a number
@@ in
'(a (b c) () d)
'((a) (b))
'(() a)
'(a () () b)
'((a b) c (d))
'(1 (2) 3)
'((((((a))))))
(cons '(a) '(b))
@@ out
-->(a(b c)() d)
-->((a)(b))
-->(() a)
-->(a()() b)
-->((a b) c(d))
-->(1(2) 3)
-->((((((a))))))
-->((a) b)
-->
### dotted pairs
@@ in
'(a . b)
'(a b . 3)
'(() . a)
'((a) . b)
(cons 1 2.5)
(cons '(x) 'y)
(cons 'a (cons 'b 'c))
@@ out
-->(a . b)
-->(a b . 3)
-->(() . a)
-->((a) . b)
-->(1 . 2.500000)
-->((x) . y)
-->(a b . c)
-->
### a quote form prints as a blank and an apostrophe
@@ in
(quote x)
'(quote x)
'(a (quote b))
'((quote a) b)
'(a 'b 'c)
'('a 'b)
''()
'(quote (a b) c)
@@ out
-->x
--> 'x
-->(a 'b)
-->( 'a b)
-->(a 'b 'c)
-->( 'a 'b)
--> '()
--> '(a b)
-->
### what is not a quote form prints as a list
@@ in
'(quote x y)
'(quote . x)
'(quote)
(cons 'a ''b)
(cons ''a 'b)
(list 'quote)
(cons 'quote 'x)
'|quote|
@@ out
--> 'x
-->(quote . x)
-->(quote)
-->(a quote b)
-->( 'a . b)
-->(quote)
-->(quote . x)
-->quote
-->
### names that would not read back are written between bars
@@ in
'|a b|
'|1x|
'|.x|
'|5|
'|.|
'|a(b|
'|a)|
'|a'b|
'|a;b|
'|[|
'|a]|
'|{|
'|a}|
'|a,b|
'|a<x09>b|
'|a<x7F>|
'(|a b| c |1|)
@@ out
-->|a b|
-->|1x|
-->|.x|
-->|5|
-->|.|
-->|a(b|
-->|a)|
-->|a'b|
-->|a;b|
-->|[|
-->|a]|
-->|{|
-->|a}|
-->|a,b|
-->|a<x09>b|
-->|a<x7F>|
-->(|a b| c |1|)
-->
### plain names are written as they are
@@ in
'+
'-
'a-b
'|-5|
'|+5x|
'|+.|
'|a"b|
'|a.b|
'|A|
'|a<x80>|
'|<xE9>|
'||
(eq '|-5| '-5)
@@ out
-->+
-->-
-->a-b
-->-5
-->+5x
-->+.
-->a"b
-->a.b
-->A
-->a<x80>
--><xE9>
-->
-->nil
-->
### with escape clear every name is written plainly
@@ in
(patom '|a b|)
(patom '(|1x| |a b| c))
(print '(|1x| |a b| c))
@@ out
-->a b|a b|
-->(1x a b c)(|1x| |a b| c)
-->(|1x| |a b| c)(|1x| |a b| c)
-->
### the prog markers have names with bars in them
@@ in
(return 5)
(go 'x)
(return)
(return 1 2)
(car (return 'v))
(car (go 'v))
@@ out
-->(|$[|return|]$| 5)
-->(|$[|go|]$| x)
-->(|$[|return|]$| nil)
-->(|$[|return|]$| 1)
-->|$[|return|]$|
-->|$[|go|]$|
-->
### a name that holds a bar is written between bars all the same
@@ in
(ascii 124)
(list (ascii 124) 'a)
@@ out
-->|||
-->(||| a)
-->
### whole numbers up to 32767 print without a point, all others with six decimals
@@ in
7
-3
2.5
32767
32768
0
.1
40000
-32767
-32768
-2.5
123456789
'(7 -3 2.5 32767 32768 0 .1 40000)
@@ out
-->7
-->-3
-->2.500000
-->32767
-->32768.000000
-->0
-->0.100000
-->40000.000000
-->-32767
-->-32768.000000
-->-2.500000
-->123456792.000000
-->(7 -3 2.500000 32767 32768.000000 0 0.100000 40000.000000)
-->
### computed numbers print by the same rule
@@ in
(* 1000 1000)
(+ 32767 0.5)
(- 0 32768)
(/ 1 3)
(- 0.5 0.5)
(* -1 0)
@@ out
-->1000000.000000
-->32767.500000
-->-32768.000000
-->0.333333
-->0
-->0
-->
