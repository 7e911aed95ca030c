# Character built-ins: explode, exploden, implode, ascii, nthchar, alphalessp and getenv.
### explode gives the character atoms of a name, and nil for the empty list
@@ in
(explode 'abc)
(explode nil)
(explode ())
(explode '||)
(explode '|a b|)
(explode '|(x|)
(eq (car (explode 'q)) 'q)
(explode 'a 'b)
@@ out
-->(a b c)
-->(n i l)
-->(n i l)
-->()
-->(a | | b)
-->(|(| x)
-->t
-->--- error evaluating built in function [explode] ---
er>-->
### exploden gives the character codes of a name as numbers
@@ in
(exploden 'AB)
(exploden ())
(exploden '||)
(exploden '|<xE1> ~|)
(exploden '(a))
@@ out
-->(65 66)
-->(110 105 108)
-->()
-->(225 32 126)
-->--- error evaluating built in function [exploden] ---
er>-->
### explode and exploden take only one atom
@@ in
(explode 5)
(explode '(a))
(explode)
(exploden 5)
(exploden)
(exploden 'a 'b)
@@ out
-->--- error evaluating built in function [explode] ---
er>--- error evaluating built in function [explode] ---
er>--- error evaluating built in function [explode] ---
er>--- error evaluating built in function [exploden] ---
er>--- error evaluating built in function [exploden] ---
er>--- error evaluating built in function [exploden] ---
er>-->
### implode joins the names of a list of atoms into one atom
@@ in
(implode '(a b c))
(implode '(ab cd))
(eq (implode '(c a r)) 'car)
(implode (explode 'hello))
(implode '(nil |x y|))
(implode '(|| ||))
(implode '(|1| |5|))
(atom (implode '(|1| |5|)))
@@ out
-->abc
-->abcd
-->t
-->hello
-->|nilx y|
-->
-->|15|
-->t
-->
### implode refuses anything but a non-empty proper list of atoms
@@ in
(implode '(a 1))
(implode ())
(implode 'a)
(implode (exploden 'a))
(implode '(a (b)))
(implode '(a . b))
(implode '(a) '(b))
(implode)
@@ out
-->--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>--- error evaluating built in function [implode] ---
er>-->
### implode makes names of up to 255 characters and fails beyond
@@ in
(length (explode (implode '(|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa| |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|))))
(implode '(|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb| |cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc|))
@@ out
-->255
-->--- error evaluating built in function [implode] ---
er>-->
### ascii gives the character atom of a code from 0 to 255
@@ in
(ascii 65)
(ascii 65.9)
(ascii 97)
(ascii 32)
(ascii 0.5)
(exploden (ascii 255.9))
(eq (ascii 120) 'x)
(ascii 10)
@@ out
-->A
-->A
-->a
-->| |
-->
-->(255)
-->t
-->|
|
-->
### ascii refuses codes outside 0 to 255 and anything but one number
@@ in
(ascii 256)
(ascii -1)
(ascii -0.5)
(ascii 'a)
(ascii)
(ascii 65 66)
(ascii ())
@@ out
-->--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>--- error evaluating built in function [ascii] ---
er>-->
### nthchar gives the character at an index counted from 0, or nil outside the name
@@ in
(nthchar 'abc 0)
(nthchar 'abc 2)
(nthchar 'abc 3)
(nthchar 'abc -1)
(nthchar 'abc 1.7)
(nthchar 'abc -0.5)
(nthchar 'abc 40000)
(nthchar '|| 0)
(nthchar 'abc 1 'surplus)
(nthchar nil 2)
@@ out
-->a
-->c
-->nil
-->nil
-->b
-->a
-->nil
-->nil
-->b
-->l
-->
### nthchar needs an atom and a number
@@ in
(nthchar 'abc)
(nthchar 5 0)
(nthchar () 0)
(nthchar 'abc 'x)
(nthchar)
@@ out
-->--- error evaluating built in function [nthchar] ---
er>--- error evaluating built in function [nthchar] ---
er>--- error evaluating built in function [nthchar] ---
er>--- error evaluating built in function [nthchar] ---
er>--- error evaluating built in function [nthchar] ---
er>-->
### alphalessp compares names byte by byte as unsigned values
@@ in
(alphalessp 'abc 'abd)
(alphalessp 'abd 'abc)
(alphalessp 'abc 'abc)
(alphalessp 'ab 'abc)
(alphalessp 'abc 'ab)
(alphalessp 'B 'a)
(alphalessp 'z '|<xE1>|)
(alphalessp '|| 'a)
(alphalessp nil 'o)
@@ out
-->t
-->nil
-->nil
-->t
-->nil
-->t
-->t
-->t
-->t
-->
### alphalessp takes exactly two atoms
@@ in
(alphalessp 'a 'b 'c)
(alphalessp 'a)
(alphalessp 'a 5)
(alphalessp () 'a)
@@ out
-->--- error evaluating built in function [alphalessp] ---
er>--- error evaluating built in function [alphalessp] ---
er>--- error evaluating built in function [alphalessp] ---
er>--- error evaluating built in function [alphalessp] ---
er>-->
### getenv gives the value of a variable with exactly that name as an atom
@@ env MYVAR=hello
@@ env MYVAR2=other
@@ env EMPTYVAR=
@@ env SPACED=a b
@@ env LONGVAR=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmn
@@ in
(getenv 'MYVAR)
(getenv 'MYVAR2)
(getenv 'myvar)
(getenv 'MYVA)
(getenv 'NOPE)
(getenv 'EMPTYVAR)
(getenv 'SPACED)
(length (explode (getenv 'LONGVAR)))
(nthchar (getenv 'LONGVAR) 254)
(nthchar (getenv 'LONGVAR) 255)
@@ out
-->hello
-->other
-->nil
-->nil
-->nil
-->
-->|a b|
-->255
-->u
-->nil
-->
### getenv takes exactly one atom
@@ in
(getenv)
(getenv 5)
(getenv ())
(getenv 'a 'b)
@@ out
-->--- error evaluating built in function [getenv] ---
er>--- error evaluating built in function [getenv] ---
er>--- error evaluating built in function [getenv] ---
er>--- error evaluating built in function [getenv] ---
er>-->
