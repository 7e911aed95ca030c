# Script mode (--script FILE WORD...), the long options, "#!" lines, and the lines on standard
# error that say where an error in a file happened.

### a script prints only what the program prints and ends with status 0 at its end
@@ args --script prog.l
@@ file prog.l
(defun sq (x) (* x x))
(print (sq 12))
(patom '|
|)
'ignored
@@ startup
@@ out
144

@@ err
### the words after the script are argv: numbers where they read as numbers, atoms otherwise
@@ args --script prog.l 1 -2.5 +7 .5 1. x12 3x |a| (x - --help +s
@@ file prog.l
(print argv)
(print (mapcar 'floatp argv))
@@ startup
@@ out
(1 -2.500000 7 0.500000 1 x12 |3x| ||a|| |(x| - --help +s)(t t t t t nil nil nil nil nil nil nil)
### a word holding blanks and brackets is one atom of exactly that name
@@ args --script prog.l
@@ file prog.l
(print (length argv))
(patom '| |)
(print argv)
@@ startup
@@ out
0 ()
### argv is not an atom of a console session
@@ in
(boundp 'argv)
@@ out
-->nil
-->
### an error prints its lines, the location and the stack on stderr and ends with status 1
@@ args --script prog.l
@@ file prog.l
(defun first-of (x) (car x))
(patom 'before)

; a comment and a blank line before the form
(first-of
   5)
(patom 'after)
@@ startup
@@ out
before
@@ err
--- error evaluating built in function [car] ---
prog.l:5: error in the form that starts here

[] (car 5)
[] (car x)
[] (first-of 5)


@@ status 1
### an unbound atom at the top of a script
@@ args --script prog.l
@@ file prog.l
(patom 'one)
nothing-here
@@ startup
@@ out
one
@@ err
--- unbound atom [nothing-here] ---
--- error evaluating built in function [eval] ---
prog.l:2: error in the form that starts here



@@ status 1
### a syntax error in a script
@@ args --script prog.l
@@ file prog.l
(setq a 1)
(setq b '(1 2
@@ startup
@@ out
@@ err
Syntax Error - bad list nesting!
prog.l:2: error in the form that starts here

[]  '()
[] (setq)
[] (setq)


@@ status 1
### exit ends a script at once with status 0
@@ args --script prog.l
@@ file prog.l
(patom 'a)
(exit)
(patom 'b)
@@ startup
@@ out
a
@@ err
### a script reads its data from standard input, as a filter
@@ args --script sum.l
@@ file sum.l
(setq total
      (prog (x sum)
            (setq sum 0)
       again
            (setq x (read))
            (cond ((null x) (return sum)))
            (setq sum (+ sum x))
            (go again)))
(print total)
@@ in
1 2 3
4
@@ startup
@@ out
10
### readc in a script reads standard input character by character
@@ args --script copy.l
@@ file copy.l
(prog (c)
 again
  (setq c (readc))
  (cond ((null c) (return nil)))
  (patom c)
  (go again))
@@ in
(a b
  c)

@@ startup
@@ out
(a b
  c)

### a script that runs out of cells says so on stderr and ends with status 2
@@ args --script prog.l
@@ env LISP_BLOCKS=3
@@ file prog.l
(patom 'start)
(setq l nil)
(prog () again (setq l (cons l l)) (go again))
@@ startup
@@ out
start
@@ err
LISP - cons cell memory exhausted.

@@ status 2
### memory settings that cannot work end a script with status 2
@@ args --script prog.l
@@ env LISP_HEAP=50
@@ env LISP_ALPH=50
@@ file prog.l
(patom 'never)
@@ startup
@@ out
@@ err
LISP - heap + alpha space cannot exceed 90%.

@@ status 2
### a script file that cannot be opened ends with status 2
@@ args --script missing.l
@@ startup
@@ out
@@ err
Lisp : can't open missing.l

@@ status 2
### the break key ends a script with status 130 and says where on stderr
@@ args --script loop.l
@@ file loop.l
(patom 'looping)
(prog ()
 again (go again))
@@ sigint 0.5
@@ startup
@@ out
looping
@@ err

--- Interrupted ---
loop.l:2: error in the form that starts here

@@ status 130
### a loaded file's loading line goes to stderr in script mode
@@ args --script prog.l
@@ file prog.l
(load 'part)
(print (twice 4))
@@ file part.l
(defun twice (x) (* 2 x))
@@ startup
@@ out
8
@@ err
--- loading [part.l] ---

### files before --script are read first, and +s shows the statistics line
@@ args first.l --script prog.l
@@ file first.l
(setq greeting 'hi)
@@ file prog.l
(print greeting)
@@ startup
@@ out
hi
### --help prints the usage on stdout and starts no session
@@ args --help
@@ in
(patom 'never)
@@ startup
@@ out
usage: lisp86 [+s | -s | FILE]... [-- [+s | -s | FILE]...]
       lisp86 [+s | -s | FILE]... --script FILE [WORD]...
       lisp86 --help | --version

Without --script, each FILE is read and evaluated silently, then the console session
starts (prompt -->; end of input ends it).
  +s               print the memory statistics after every top-level result
  -s               stop printing them
  --script FILE    run the program in FILE without the console dialogue: no banner, no
                   prompts; the WORDs after it are the value of argv; errors go to
                   standard error; status 0 at the end, 1 after an error, 2 when memory
                   runs out, 130 after Ctrl-C
  --               end of the options: every later word is +s, -s or a file
  --help           print this text
  --version        print the version

Environment (each also read with _ for %, e.g. LISP_HEAP):
  LISP%HEAP        percentage of memory for print names (15)
  LISP%ALPH        percentage of memory for atom records (25)
  LISP%BLOCKS      number of 16280-byte memory blocks (50)
  LISP%LIB         directory that load also searches
  LISP%SCREEN      PNG file that receives the picture of the graphics modes
  LISP%WINDOW      0: no window for the graphics modes
  LISP%VIDEOLOG    1: every video operation is written to standard error
  LISP%EDIT        0: no line editor at the console
  LISP%HIST        the line editor's history file (~/.lisp86_history); 0: none

@@ err
### --version prints the version
@@ args +s --version
@@ startup
@@ out
lisp86 version 0.1

@@ err
### an unknown option is refused with status 2 before anything starts
@@ args hello.l --colour
@@ file hello.l
(patom 'never)
@@ startup
@@ out
@@ err
lisp86: unknown option --colour (lisp86 --help lists the options)

@@ status 2
### --script needs a file
@@ args --script
@@ startup
@@ out
@@ err
lisp86: --script needs the name of a file

@@ status 2
### after -- every word is +s, -s or a file, and ./--name names a file too
@@ args -- --name +s ./--name
@@ file --name
(setq n 1)
@@ in
n
@@ out
--- gc=0 times, cons=1%, alpha=1%, heap=1% ---
-->1
--- gc=0 times, cons=1%, alpha=1%, heap=1% ---
-->
### in script mode the words after the file belong to the program
@@ args --script prog.l --version --
@@ file prog.l
(print argv)
@@ startup
@@ out
(--version --)
### a first line that starts with #! is skipped in a command-line file, a script and a load
@@ args first.l
@@ file first.l
#!/usr/bin/env -S lisp86 --script (car 5)
(setq one 1)
(load 'second)
@@ file second.l
#!anything at all
(setq two 2)
@@ in
(list one two)
@@ out
--- loading [second.l] ---
-->(1 2)
-->
### a first line that starts with # but not #! is read as usual
@@ args first.l
@@ file first.l
#z
@@ out
--- unbound atom [#z] ---
--- error evaluating built in function [eval] ---
er>-->
@@ err
first.l:1: error in the form that starts here

### an error in nested loads names every file, innermost first, with the form's first line
@@ file outer.l
(setq ready t)

(load
  'inner)
@@ file inner.l
(defun twice (x)
  (* 2 x))
; the failing form starts on the line after this comment
(twice
  'two)
@@ in
(load 'outer)
ready
@@ out
-->--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [*] ---
er>t
er>-->
@@ err
inner.l:4: error in the form that starts here
outer.l:3: error in the form that starts here

### a name between bars that holds a newline does not move the line of its form
@@ args first.l
@@ file first.l
(setq a 1)
'|two
lines| (car
'x)
@@ out
--- error evaluating built in function [car] ---
er>-->
@@ err
first.l:3: error in the form that starts here

### an error at the console names no file, and a finished load is forgotten
@@ file ok.l
(setq fine t)
@@ in
(load 'ok)
(car 5)
@@ out
-->--- loading [ok.l] ---
t
-->--- error evaluating built in function [car] ---
er>-->
@@ err
### an error in a command-line file names it; the console that follows names nothing
@@ args bad.l
@@ file bad.l
(car 'x)
@@ in
(cdr 5)
@@ out
--- error evaluating built in function [car] ---
er>--- error evaluating built in function [cdr] ---
er>-->
@@ err
bad.l:1: error in the form that starts here

### the break key stops a script that waits for its standard input
@@ args --script wait.l
@@ file wait.l
(patom 'waiting)
(print (read))
@@ sigint 0.5
@@ startup
@@ out
waiting
@@ err

--- Interrupted ---
wait.l:2: error in the form that starts here

@@ status 130
