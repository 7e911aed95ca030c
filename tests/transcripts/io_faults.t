# Regression cases for faults of files and the console: a byte 255 read with readc, a
# directory taken for a file, and a break that arrives while read waits for the console (the
# input of those cases ends in a newline, so that the break comes while read waits, not while
# the expression is typed).

### readc gives a byte 255 of a file as the character 255, not as the end of file
@@ file bytes
<xC8><xFF><x80><x61>
@@ in
(setq p (fileopen 'bytes 'r))
(exploden (readc p))
(exploden (readc p))
(exploden (readc p))
(readc p)
(readc p 'end)
(readc p)
@@ out
-->%bytes%
-->(200)
-->(255)
-->(128)
-->a
-->end
-->nil
-->
### readc at the console gives a byte 255 that follows the call as the character 255
@@ in
(exploden (readc))<xFF>(exploden (readc))<xFF>
@@ out
-->(255)
-->(255)
-->
### readc after read met the end of a file without a newline still gives the end of file
@@ file data
(a) b
@@ in
(setq p (fileopen 'data 'r))
(read p)
(read p)
(readc p 'end)
(readc p 'end)
@@ out
-->%data%
-->(a)
-->b
-->end
-->end
-->
### a directory named on the command line cannot be opened
@@ file sub/inner
x
@@ file good.l
(setq ok 'yes)
@@ args sub good.l
@@ in
ok
@@ out
Lisp : can't open sub
-->yes
-->
### load passes over a directory to the file with the suffix
@@ file lib/inner
x
@@ file lib.l
(setq from 'lib.l)
@@ in
(load 'lib)
from
@@ out
-->--- loading [lib.l] ---
t
-->lib.l
-->
### a break while read waits for the console is forgotten when nothing is left to evaluate
@@ sigint 0.5
@@ in
(read)

@@ out
-->()
-->
### a break while readc waits for the console is forgotten when nothing is left to evaluate
@@ sigint 0.5
@@ in
(cdr (list (readc) (readc)))

@@ out
-->(nil)
-->
### a break while read waits for the console takes effect at the next evaluation step
@@ sigint 0.5
@@ in
(list (read) 'after)

@@ out
-->
--- Interrupted ---
er>-->
