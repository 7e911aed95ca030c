### folds with no arguments and with one argument
@@ in
(+)
(*)
(-)
(/)
(max)
(min)
(+ 5)
(- 5)
(- -2)
(* 5)
(/ 4)
(/ 0)
(/ 0.5)
(max 3)
(min -3)
@@ out
-->0
-->1
-->0
-->1
-->0
-->0
-->5
-->5
-->-2
-->5
-->4
-->0
-->0.500000
-->3
-->-3
-->
### folds walk their arguments from left to right
@@ in
(+ 1 2 3)
(- 10 3 2)
(* 2 3 4)
(/ 12 2 3)
(/ 1 4)
(/ 2 -8)
(+ 0.5 0.25)
(- 1 2.5)
(* -2 3)
(+ 32767 1)
(max 3 7 5)
(min 3 -7 5)
(max -1 -2)
(min 2 2.5)
(max 1 1.5 1.25)
(+ (* 2 3) (- 10 4))
@@ out
-->6
-->5
-->24
-->2
-->0.250000
-->-0.250000
-->0.750000
-->-1.500000
-->-6
-->32768.000000
-->7
-->-7
-->-1
-->2
-->1.500000
-->12
-->
### a zero divisor is reported and skipped
@@ in
(/ 6 0 2)
(/ 0 5)
(/ 5 0)
(/ 8 0 0 2)
(/ 3 -0 0.0)
(+ 1 (/ 4 0))
@@ out
-->--- divide by zero ---
3
-->0
-->--- divide by zero ---
5
-->--- divide by zero ---
--- divide by zero ---
4
-->--- divide by zero ---
--- divide by zero ---
3
-->--- divide by zero ---
5
-->
### a divide by zero message stays printed when a later argument fails
@@ in
(/ 6 0 'a)
@@ out
-->--- divide by zero ---
--- error evaluating built in function [/] ---
er>-->
### every step of a fold is rounded to single precision
@@ in
(+ 16777216 0.75 0.75)
(+ 0.75 0.75 16777216)
(- (* 8191 8193) 67108860)
(- 16777216 0.75 0.75)
(* 16777217 1)
@@ out
-->16777216.000000
-->16777218.000000
-->4
-->16777214.000000
-->16777216.000000
-->
### overflow gives an infinity and underflow a zero, silently and at every step
@@ in
(* 1000000 1000000 1000000 1000000 1000000 1000000 1000000)
(* -1000000 1000000 1000000 1000000 1000000 1000000 1000000)
(* 0.000001 0.000001 0.000001 0.000001 0.000001 0.000001 0.000001)
(* -0.000001 0.000001 0.000001 0.000001 0.000001 0.000001 0.000001)
(* 1000000 1000000 1000000 1000000 1000000 1000000 1000000 0.000001)
(* 0.000001 0.000001 0.000001 0.000001 0.000001 0.000001 0.000001 1000000)
(/ 1 (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000))
(- (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000) (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000))
(* -1 (- (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000) (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000)))
(= (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000) (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000))
((lambda (n) (list (= n n) (< n n) (> n n))) (- (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000) (* 1000000 1000000 1000000 1000000 1000000 1000000 1000000)))
@@ out
-->inf
-->-inf
-->0
-->0
-->inf
-->0
-->0
-->nan
-->nan
-->t
-->(nil nil nil)
-->
### no result is ever minus zero
@@ in
(* -1 0)
(/ 0 -5)
(- 0 0)
(+ -0.5 0.5)
(- 0)
(max -0)
(mod -4 2)
@@ out
-->0
-->0
-->0
-->0
-->0
-->0
-->0
-->
### mod divides the truncated integers
@@ in
(mod 7 2)
(mod -7 2)
(mod 7 -2)
(mod -7 -2)
(mod 5 0)
(mod 2.5 0.5)
(mod 7.9 2)
(mod 7 2.5)
(mod 6 3)
(mod 0 5)
(mod 100000 7)
(mod 3000000000 7)
(mod -3000000000 7)
(mod 3000000000 2000000000)
@@ out
-->1
-->-1
-->1
-->-1
-->0
-->0
-->1
-->1
-->0
-->0
-->5
-->1
-->-1
-->147483648.000000
-->
### mod takes exactly two numbers
@@ in
(mod 7)
(mod)
(mod 1 2 3)
(mod 'a 2)
(mod 2 ())
@@ out
-->--- error evaluating built in function [mod] ---
er>--- error evaluating built in function [mod] ---
er>--- error evaluating built in function [mod] ---
er>--- error evaluating built in function [mod] ---
er>--- error evaluating built in function [mod] ---
er>-->
### comparisons answer t or nil
@@ in
(< 1 2)
(< 2 1)
(< 1 1)
(> 1 2)
(> 2 1)
(> 1 1)
(< -1 0)
(= 0 -0)
(= 1 1.0)
(= 1 2)
(= 0.1 0.1)
(< 16777216 16777217)
(> 0.5 0.25)
@@ out
-->t
-->nil
-->nil
-->nil
-->t
-->nil
-->t
-->t
-->t
-->nil
-->t
-->nil
-->t
-->
### comparisons take exactly two numbers
@@ in
(< 1)
(< 1 2 3)
(<)
(> 1)
(> 1 'a)
(> 1 2 3)
(= 1)
(= () 1)
(= 1 2 3)
(< 'a 1)
@@ out
-->--- error evaluating built in function [<] ---
er>--- error evaluating built in function [<] ---
er>--- error evaluating built in function [<] ---
er>--- error evaluating built in function [>] ---
er>--- error evaluating built in function [>] ---
er>--- error evaluating built in function [>] ---
er>--- error evaluating built in function [=] ---
er>--- error evaluating built in function [=] ---
er>--- error evaluating built in function [=] ---
er>--- error evaluating built in function [<] ---
er>-->
### a fold fails naming itself on an argument that is not a number
@@ in
(+ 1 'a)
(+ 1 ())
(+ t)
(- 'a)
(- 1 2 'x)
(* 2 '(1))
(/ 1 nil)
(max 1 'a)
(min ())
(+ 1 (car '(2)))
@@ out
-->--- error evaluating built in function [+] ---
er>--- error evaluating built in function [+] ---
er>--- error evaluating built in function [+] ---
er>--- error evaluating built in function [-] ---
er>--- error evaluating built in function [-] ---
er>--- error evaluating built in function [*] ---
er>--- error evaluating built in function [/] ---
er>--- error evaluating built in function [max] ---
er>--- error evaluating built in function [min] ---
er>3
er>-->
