# Ports: fileopen, close, read, readc, print and patom, on files and on the console.
### fileopen gives nil for a file that cannot be opened and a port for a file it creates
@@ in
(fileopen 'missing 'r)
(fileopen 'missing 'r+)
(setq p (fileopen 'out.txt 'w))
(list p (fileopen '|my file| 'w+))
(close p)
p
(fileopen 'out.txt 'x)
(fileopen 'out.txt 'rw)
(fileopen 'out.txt 'r 'surplus)
@@ out
-->nil
-->nil
-->%out.txt%
-->(%out.txt% %my file%)
-->t
-->%out.txt%
-->nil
-->nil
-->%out.txt%
-->
### print writes with bars, patom without, and neither writes a newline
@@ in
(setq p (fileopen 'out.txt 'w))
(print '|a b| p)
(patom '|a b| p)
(print 'c p)
(patom '(x |y z| 2.5) p)
(close p)
(setq q (fileopen 'out.txt 'r))
(read q)
(read q)
(read q)
(read q)
(read q)
(read q 'done)
@@ out
-->%out.txt%
-->|a b|
-->|a b|
-->c
-->(x |y z| 2.500000)
-->t
-->%out.txt%
-->|a b|
-->a
-->bc
-->(x y z 2.500000)
-->nil
-->done
-->
### mode a appends to what the file holds
@@ file log
one

@@ in
(setq p (fileopen 'log 'a))
(print 'two p)
(close p)
(setq p (fileopen 'log 'r))
(read p)
(read p)
(read p)
@@ out
-->%log%
-->two
-->t
-->%log%
-->one
-->two
-->nil
-->
### read returns each expression and then the end-of-file value
@@ file data
a b
(c . d) 'e
@@ in
(setq p (fileopen 'data 'r))
(read p)
(read p)
(read p)
(read p)
(read p 'done)
(read p)
@@ out
-->%data%
-->a
-->b
-->(c . d)
--> 'e
-->done
-->nil
-->
### an expression that reads as the empty list is returned as the end-of-file value
@@ file data
(x) () (y)
@@ in
(setq p (fileopen 'data 'r))
(read p 'eof)
(read p 'eof)
(read p 'eof)
(read p 'eof)
@@ out
-->%data%
-->(x)
-->eof
-->(y)
-->eof
-->
### readc returns the characters of a file as atoms and then the end-of-file value
@@ file data
ab
@@ in
(setq p (fileopen 'data 'r))
(readc p)
(readc p)
(readc p)
(readc p 'end)
(readc p)
@@ out
-->%data%
-->a
-->b
-->nil
-->end
-->nil
-->
### readc gives the byte 0 as the atom with the empty name
@@ file data
a<NUL>b
@@ in
(setq p (fileopen 'data 'r))
(readc p)
(eq (readc p) (ascii 0))
(readc p)
(readc p)
@@ out
-->%data%
-->a
-->t
-->b
-->nil
-->
### read and readc share the stream's pushback slot
@@ file data
(a)bcd e
@@ in
(setq p (fileopen 'data 'r))
(read p)
(readc p)
(readc p)
(read p)
(readc p)
(read p)
(readc p)
(readc p 'z)
@@ out
-->%data%
-->(a)
-->b
-->c
-->d
-->| |
-->e
-->nil
-->z
-->
### after read has met the end of a file, readc gives end of file, not the blank read left behind
@@ file data
x
@@ in
(setq p (fileopen 'data 'r))
(read p)
(read p 'end)
(readc p 'end)
(readc p 'end)
@@ out
-->%data%
-->x
-->end
-->end
-->end
-->
### a syntax error met by read abandons the read
@@ file data
(a b
@@ in
(setq p (fileopen 'data 'r))
(read p)
(read p)
@@ out
-->%data%
-->Syntax Error - bad list nesting!
er>nil
er>-->
### at the console readc returns the character after its closing parenthesis
@@ in
(readc)
(readc)x
(list (readc) (readc))yz
(readc)
@@ out
-->|
|
-->x
-->(y z)
-->nil
-->
### read at the console reads the next expression, and () at the end of input
@@ in
(read) (a b)
(read)'q
(read)
@@ out
-->(a b)
--> 'q
-->()
-->
### print and patom on the console return their first argument
@@ in
(print 'a)
(patom '|a b|)
(print '|a b|)
(patom 5)
(print '(a (b) "x"))
(patom ())
@@ out
-->aa
-->a b|a b|
-->|a b||a b|
-->55
-->(a(b) "x")(a(b) "x")
-->()()
-->
### a closed port fails in every built-in but close, which leaves a later stream alone
@@ file data
a b
@@ in
(setq p (fileopen 'data 'r))
(read p)
(close p)
(setq q (fileopen 'data 'r))
(close p)
(read q)
(read p)
(readc p)
(print 'a p)
(patom 'a p)
(close p)
p
@@ out
-->%data%
-->a
-->t
-->%data%
-->t
-->a
-->--- error evaluating built in function [read] ---
er>--- error evaluating built in function [readc] ---
er>--- error evaluating built in function [print] ---
er>--- error evaluating built in function [patom] ---
er>t
er>%data%
er>-->
### seventeen files fill the stream table, and closing one frees its entry
@@ file f
a b
@@ in
(defun opn (n) (cond ((= n 0) ()) (t (cons (fileopen 'f 'r) (opn (- n 1))))))
(setq ps (opn 17))
(fileopen 'f 'r)
(close (car ps))
(setq q (fileopen 'f 'r))
(fileopen 'f 'r)
(read q)
(read (car ps))
@@ out
-->opn
-->(%f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f% %f%)
-->nil
-->t
-->%f%
-->nil
-->a
-->--- error evaluating built in function [read] ---
er>-->
### an unreachable port keeps its stream open
@@ file f
a
@@ in
(defun opn (n) (cond ((= n 0) ()) (t (cons (fileopen 'f 'r) (opn (- n 1))))))
(length (opn 17))
(gc)
(fileopen 'f 'r)
@@ out
-->opn
-->17
-->t
-->nil
-->
### wrong argument lists fail naming the built-in
@@ in
(fileopen 'a)
(fileopen 'a 5)
(fileopen 5 'r)
(fileopen () 'r)
(fileopen 'a ())
(close 'x)
(close)
(read 'x)
(read 5 'eof)
(readc 'x)
(readc ())
(print)
(print 'x 'y)
(patom)
(patom 'x 5)
@@ out
-->--- error evaluating built in function [fileopen] ---
er>--- error evaluating built in function [fileopen] ---
er>--- error evaluating built in function [fileopen] ---
er>--- error evaluating built in function [fileopen] ---
er>--- error evaluating built in function [fileopen] ---
er>--- error evaluating built in function [close] ---
er>--- error evaluating built in function [close] ---
er>--- error evaluating built in function [read] ---
er>--- error evaluating built in function [read] ---
er>--- error evaluating built in function [readc] ---
er>--- error evaluating built in function [readc] ---
er>--- error evaluating built in function [print] ---
er>--- error evaluating built in function [print] ---
er>--- error evaluating built in function [patom] ---
er>--- error evaluating built in function [patom] ---
er>-->
