# The mathematical built-ins: argument checks, domain errors and printed results.
# Whole numbers up to 32767 print without a point, other numbers with six decimals.
### abs of negative, zero and fractional numbers
@@ in
(abs -3)
(abs 0)
(abs 7)
(abs 2.5)
(abs -0.125)
(abs -32767)
(abs -32768)
@@ out
-->3
-->0
-->7
-->2.500000
-->0.125000
-->32767
-->32768.000000
-->
### abs takes exactly one number
@@ in
(abs 'a)
(abs)
(abs 1 2)
(abs ())
(abs '(1))
@@ out
-->--- error evaluating built in function [abs] ---
er>--- error evaluating built in function [abs] ---
er>--- error evaluating built in function [abs] ---
er>--- error evaluating built in function [abs] ---
er>--- error evaluating built in function [abs] ---
er>-->
### sqrt of squares, of zero and of numbers without an exact root
@@ in
(sqrt 4)
(sqrt 0)
(sqrt 0.25)
(sqrt 1000000)
(sqrt 2)
(sqrt 10)
(sqrt 0.01)
(sqrt 8)
@@ out
-->2
-->0
-->0.500000
-->1000
-->1.414214
-->3.162278
-->0.100000
-->2.828427
-->
### sqrt fails for a negative number and for a wrong argument list
@@ in
(sqrt -1)
(sqrt -0.000001)
(sqrt)
(sqrt 4 9)
(sqrt 'a)
(sqrt ())
@@ out
-->--- error evaluating built in function [sqrt] ---
er>--- error evaluating built in function [sqrt] ---
er>--- error evaluating built in function [sqrt] ---
er>--- error evaluating built in function [sqrt] ---
er>--- error evaluating built in function [sqrt] ---
er>--- error evaluating built in function [sqrt] ---
er>-->
### exp across its range
@@ in
(exp 0)
(exp 1)
(exp -1)
(exp 10)
(exp 0.5)
(exp 88.72283)
(exp -87.33654)
@@ out
-->1
-->2.718282
-->0.367879
-->22026.464844
-->1.648721
-->340279851902147610656242037972608745472.000000
-->0.000000
-->
### exp fails outside its range; 88.722839 reads as a number just above the limit
@@ in
(exp 89)
(exp -88)
(exp 88.73)
(exp -87.34)
(exp 88.722839)
(exp)
(exp 1 2)
(exp 'e)
@@ out
-->--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>-->
### log and log10 of powers and fractions
@@ in
(log 1)
(log 2)
(log 0.5)
(log 10)
(log 1000000)
(log10 1000)
(log10 100)
(log10 1)
(log10 0.001)
(log10 2)
(log10 50)
@@ out
-->0
-->0.693147
-->-0.693147
-->2.302585
-->13.815511
-->3
-->2
-->0
-->-3
-->0.301030
-->1.698970
-->
### log fails for zero and negative numbers and for a wrong argument list
@@ in
(log 0)
(log -1)
(log)
(log 2 3)
(log 'x)
@@ out
-->--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>-->
### log10 fails naming itself, not log
@@ in
(log10 0)
(log10 -10)
(log10)
(log10 10 10)
(log10 ())
@@ out
-->--- error evaluating built in function [log10] ---
er>--- error evaluating built in function [log10] ---
er>--- error evaluating built in function [log10] ---
er>--- error evaluating built in function [log10] ---
er>--- error evaluating built in function [log10] ---
er>-->
### sin and cos in radians, small and large
@@ in
(sin 0)
(sin 1)
(sin -1)
(sin 10)
(sin 3.14159265)
(sin 298156800)
(cos 0)
(cos 1)
(cos 2)
(cos -2)
(cos 3.14159265)
(cos 298156800)
@@ out
-->0
-->0.841471
-->-0.841471
-->-0.544021
-->-0.000000
-->-0.227096
-->1
-->0.540302
-->-0.416147
-->-0.416147
-->-1
-->-0.973872
-->
### sin fails above its largest argument; 298156830 reads as 298156832
@@ in
(sin 300000000)
(sin -300000000)
(sin 298156830)
(sin)
(sin 1 2)
(sin 'pi)
@@ out
-->--- error evaluating built in function [sin] ---
er>--- error evaluating built in function [sin] ---
er>--- error evaluating built in function [sin] ---
er>--- error evaluating built in function [sin] ---
er>--- error evaluating built in function [sin] ---
er>--- error evaluating built in function [sin] ---
er>-->
### cos fails above its largest argument and for a wrong argument list
@@ in
(cos 300000000)
(cos -298156830)
(cos)
(cos 1 2)
(cos '(0))
@@ out
-->--- error evaluating built in function [cos] ---
er>--- error evaluating built in function [cos] ---
er>--- error evaluating built in function [cos] ---
er>--- error evaluating built in function [cos] ---
er>--- error evaluating built in function [cos] ---
er>-->
### asin and acos over their domain
@@ in
(asin 1)
(asin 0.5)
(asin -1)
(asin 0)
(asin -0.75)
(acos 0)
(acos 1)
(acos -1)
(acos 0.5)
(acos -0.75)
@@ out
-->1.570796
-->0.523599
-->-1.570796
-->0
-->-0.848062
-->1.570796
-->0
-->3.141593
-->1.047198
-->2.418858
-->
### asin and acos fail above magnitude 1, each naming itself
@@ in
(asin 1.5)
(asin 1.0000001)
(asin -2)
(asin)
(asin 'a)
(acos 1.5)
(acos -1.0000001)
(acos)
(acos 0 0)
@@ out
-->--- error evaluating built in function [asin] ---
er>--- error evaluating built in function [asin] ---
er>--- error evaluating built in function [asin] ---
er>--- error evaluating built in function [asin] ---
er>--- error evaluating built in function [asin] ---
er>--- error evaluating built in function [acos] ---
er>--- error evaluating built in function [acos] ---
er>--- error evaluating built in function [acos] ---
er>--- error evaluating built in function [acos] ---
er>-->
### atan of a quotient without quadrant correction, 0 for a zero divisor
@@ in
(atan 1 1)
(atan 1 2)
(atan 1 2 3)
(atan 1 3)
(atan 1 -1)
(atan -1 1)
(atan -1 -1)
(atan 1000 1)
(atan 0 5)
(atan 1 0)
(atan -5 0)
(atan 0 0)
(atan 1 'x 'y)
@@ out
-->0.785398
-->0.463648
-->0.463648
-->0.321751
-->-0.785398
-->-0.785398
-->0.785398
-->1.569796
-->0
-->0
-->0
-->0
-->--- error evaluating built in function [atan] ---
er>-->
### atan takes two numbers
@@ in
(atan 1)
(atan)
(atan 'a 1)
(atan 1 ())
@@ out
-->--- error evaluating built in function [atan] ---
er>--- error evaluating built in function [atan] ---
er>--- error evaluating built in function [atan] ---
er>--- error evaluating built in function [atan] ---
er>-->
### expt as the exponential of y times the logarithm of x
@@ in
(expt 2 10)
(expt 2 -1)
(expt 2 0)
(expt 2 3)
(expt 2 0.5)
(expt 10 3)
(expt 1.5 2.5)
(expt 1 1000)
(expt 0.5 2)
(expt 2 127)
(expt 2 3 4)
@@ out
-->1024
-->0.500000
-->1
-->8
-->1.414214
-->1000
-->2.755676
-->1
-->0.250000
-->170141183460469231731687303715884105728.000000
-->8
-->
### expt fails in the logarithm for a base of zero or below
@@ in
(expt 0 3)
(expt 0 2)
(expt -2 2)
@@ out
-->--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>--- error evaluating built in function [log] ---
er>-->
### expt fails in the exponential when the power is out of range
@@ in
(expt 2 200)
(expt 2 128)
(expt 10 -40)
@@ out
-->--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>--- error evaluating built in function [exp] ---
er>-->
### expt checks both of its arguments before computing
@@ in
(expt 2)
(expt)
(expt 'a 2)
(expt 0 'b)
@@ out
-->--- error evaluating built in function [expt] ---
er>--- error evaluating built in function [expt] ---
er>--- error evaluating built in function [expt] ---
er>--- error evaluating built in function [expt] ---
er>-->
### fact of the integer part, in single precision
@@ in
(fact 5)
(fact 5.9)
(fact 0)
(fact 1)
(fact -4)
(fact 2)
(fact 7)
(fact 8)
(fact 10)
(fact 13)
(fact 14)
(fact 20)
@@ out
-->120
-->120
-->1
-->1
-->1
-->2
-->5040
-->40320.000000
-->3628800.000000
-->6227020800.000000
-->87178289152.000000
-->2432902298041581568.000000
-->
### fact is finite up to 34 and an infinity from 35 on
@@ in
(fact 33)
(fact 34)
(fact 35)
(fact 100)
(fact 40000)
@@ out
-->8683317876021355424194312187601223680.000000
-->295232883843762098116370704180633927680.000000
-->inf
-->inf
-->inf
-->
### fact takes exactly one number
@@ in
(fact)
(fact 3 4)
(fact 'n)
@@ out
-->--- error evaluating built in function [fact] ---
er>--- error evaluating built in function [fact] ---
er>--- error evaluating built in function [fact] ---
er>-->
### random from the initial seed
@@ in
(random)
(random)
(random)
(random)
@@ out
-->15413.351562
-->26182.998047
-->28941.824219
-->13358.028320
-->
### random with a bound scales the same sequence; further arguments are ignored
@@ in
(random 1)
(random 10)
(random -5)
(random 0)
(random 1000000000)
(random 1 'x)
@@ out
-->0.470393
-->7.990661
-->-4.416306
-->0
-->958388928.000000
-->0.798616
-->
### random keeps its seed through errors, and a failed call does not advance it
@@ in
(random)
(random 'a)
(random ())
(random)
@@ out
-->15413.351562
-->--- error evaluating built in function [random] ---
er>--- error evaluating built in function [random] ---
er>26182.998047
er>-->
