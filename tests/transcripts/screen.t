# The screen built-ins, seen through the log of video operations on standard error.
### each screen built-in returns t and hands its arguments to one video operation
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 4)
(#scrsap# 1)
(#scrsct# 6 7)
(#scrscp# 0 12 40)
(#scrwdot# 10 20 3)
(#scrline# 5 9 7 9 2)
@@ out
-->t
-->t
-->t
-->t
-->t
-->t
-->
@@ err
display_set_mode 4
display_select_page 1
display_set_cursor_type 6 7
display_set_cursor_position 12 40
display_write_dot 10 20 3
display_write_dot 5 9 2
display_write_dot 6 9 2
display_write_dot 7 9 2
display_set_mode 2

### a missing or non-numeric argument fails before any video operation
@@ env LISP_VIDEOLOG=1
@@ in
(#scrmde#)
(#scrmde# 'a)
(#scrmde# ())
(#scrsap#)
(#scrsap# 'x)
(#scrsct# 1)
(#scrsct# 1 'b)
(#scrsct# nil 2)
(#scrscp# 0 1)
(#scrscp# 'p 1 2)
(#scrscp# () 1 2)
(#scrscp# 0 1 '(2))
(#scrwdot# 1 2)
(#scrwdot# 1 2 nil)
(#scrwdot# 'x 2 3)
(#scrline# 1 2 3 4)
(#scrline# 1 2 3 4 'c)
(#scrline# 'a 2 3 4 5)
(#scrline# 1 2 3 () 5)
@@ out
-->--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrsap#] ---
er>--- error evaluating built in function [#scrsap#] ---
er>--- error evaluating built in function [#scrsct#] ---
er>--- error evaluating built in function [#scrsct#] ---
er>--- error evaluating built in function [#scrsct#] ---
er>--- error evaluating built in function [#scrscp#] ---
er>--- error evaluating built in function [#scrscp#] ---
er>--- error evaluating built in function [#scrscp#] ---
er>--- error evaluating built in function [#scrscp#] ---
er>--- error evaluating built in function [#scrwdot#] ---
er>--- error evaluating built in function [#scrwdot#] ---
er>--- error evaluating built in function [#scrwdot#] ---
er>--- error evaluating built in function [#scrline#] ---
er>--- error evaluating built in function [#scrline#] ---
er>--- error evaluating built in function [#scrline#] ---
er>--- error evaluating built in function [#scrline#] ---
er>-->
@@ err
### arguments beyond those listed are ignored, whatever they are
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrsap# 1 2 3)
(#scrsct# 1 2 'x)
(#scrscp# 0 3 4 ())
(#scrwdot# 1 1 1 'y)
(#scrline# 0 0 0 0 1 'extra 2)
(#scrmde# 6 'z)
@@ out
-->t
-->t
-->t
-->t
-->t
-->t
-->
@@ err
display_select_page 1
display_set_cursor_type 1 2
display_set_cursor_position 3 4
display_write_dot 1 1 1
display_write_dot 0 0 1
display_set_mode 6
display_set_mode 2

### #scrmde# takes modes 0 to 9 after truncation and refuses others without changing anything
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 10)
(#scrmde# -1)
(#scrmde# 100000)
(#scrmde# 6.7)
(#scrmde# 9.99)
(#scrmde# -0.5)
(#scrmde# 2)
(#scrmde# 266)
(#scrmde# 4)
(#scrmde# 2)
(#scrmde# 10)
@@ out
-->--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrmde#] ---
er>t
er>t
er>t
er>t
er>--- error evaluating built in function [#scrmde#] ---
er>t
er>t
er>--- error evaluating built in function [#scrmde#] ---
er>-->
@@ err
display_set_mode 6
display_set_mode 9
display_set_mode 0
display_set_mode 2
display_set_mode 4
display_set_mode 2

### a refused mode at the start leaves the mode the program started in
@@ env LISP_VIDEOLOG=1
@@ in
(#scrmde# 10)
(#scrmde# -1)
@@ out
-->--- error evaluating built in function [#scrmde#] ---
er>--- error evaluating built in function [#scrmde#] ---
er>-->
@@ err
### horizontal and vertical lines run from the smaller coordinate, both ends included
@@ env LISP_VIDEOLOG=1
@@ in
(#scrline# 0 0 3 0 1)
(#scrline# 3 7 1 7 2)
(#scrline# 3 5 3 2 1)
(#scrline# 6 0 6 1 3)
(#scrline# 0 0 0 0 1)
@@ out
-->t
-->t
-->t
-->t
-->t
-->
@@ err
display_write_dot 0 0 1
display_write_dot 1 0 1
display_write_dot 2 0 1
display_write_dot 3 0 1
display_write_dot 1 7 2
display_write_dot 2 7 2
display_write_dot 3 7 2
display_write_dot 3 2 1
display_write_dot 3 3 1
display_write_dot 3 4 1
display_write_dot 3 5 1
display_write_dot 6 0 3
display_write_dot 6 1 3
display_write_dot 0 0 1

### sloped lines step in fixed point from the first end and round to the nearest pixel
@@ env LISP_VIDEOLOG=1
@@ in
(#scrline# 0 0 4 2 1)
(#scrline# 4 2 0 0 1)
(#scrline# 2 0 0 5 1)
(#scrline# 1 3 4 0 2)
@@ out
-->t
-->t
-->t
-->t
-->
@@ err
display_write_dot 0 0 1
display_write_dot 1 1 1
display_write_dot 2 1 1
display_write_dot 3 2 1
display_write_dot 4 2 1
display_write_dot 4 2 1
display_write_dot 3 2 1
display_write_dot 2 1 1
display_write_dot 1 1 1
display_write_dot 0 0 1
display_write_dot 2 0 1
display_write_dot 2 1 1
display_write_dot 1 2 1
display_write_dot 1 3 1
display_write_dot 0 4 1
display_write_dot 0 5 1
display_write_dot 1 3 2
display_write_dot 2 2 2
display_write_dot 3 1 2
display_write_dot 4 0 2

### negative line coordinates are taken as 0
@@ env LISP_VIDEOLOG=1
@@ in
(#scrline# -5 -5 2 2 1)
(#scrline# 2 -3 -4 -1 1)
(#scrline# -1 4 -7 1 3)
@@ out
-->t
-->t
-->t
-->
@@ err
display_write_dot 0 0 1
display_write_dot 1 1 1
display_write_dot 2 2 1
display_write_dot 0 0 1
display_write_dot 1 0 1
display_write_dot 2 0 1
display_write_dot 0 1 3
display_write_dot 0 2 3
display_write_dot 0 3 3
display_write_dot 0 4 3

### numbers are truncated to 16 bits, and where an operation takes 8 only the low 8 count
@@ env LISP_VIDEOLOG=1
@@ in
(#scrwdot# 1 2 257)
(#scrwdot# 1 2 -1)
(#scrwdot# 1.9 -2.7 131.5)
(#scrwdot# 40000 -40000 3)
(#scrscp# 0 258 -1)
(#scrscp# 99999 1 2)
(#scrsct# 288 -249)
(#scrsap# 259)
(#scrsap# -256)
(#scrline# 0 0 1 0 513)
(#scrline# 0 0 0 1 -127)
@@ out
-->t
-->t
-->t
-->t
-->t
-->t
-->t
-->t
-->t
-->t
-->t
-->
@@ err
display_write_dot 1 2 1
display_write_dot 1 2 255
display_write_dot 1 -2 131
display_write_dot 32767 -32767 3
display_set_cursor_position 2 255
display_set_cursor_position 1 2
display_set_cursor_type 32 7
display_select_page 3
display_select_page 0
display_write_dot 0 0 1
display_write_dot 1 0 1
display_write_dot 0 0 129
display_write_dot 0 1 129

### end of console input after another mode puts the display back into mode 2
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 4)
(#scrwdot# 0 0 1)
@@ out
-->t
-->t
-->
@@ err
display_set_mode 4
display_write_dot 0 0 1
display_set_mode 2

### a text mode other than 2 is also undone at the end of console input
@@ env LISP_VIDEOLOG=1
@@ in
(#scrmde# 3)
@@ out
-->t
-->
@@ err
display_set_mode 3
display_set_mode 2

### end of input at the error level also restores mode 2 on the way out
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 8)
(car 5)
@@ out
-->t
-->--- error evaluating built in function [car] ---
er>-->
@@ err
display_set_mode 8
display_set_mode 2

### the mode is not restored when the program set mode 2 itself
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 5)
(#scrmde# 2)
@@ out
-->t
-->t
-->
@@ err
display_set_mode 5
display_set_mode 2

### exit ends the program without restoring the mode
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 4)
(exit)
(#scrwdot# 0 0 1)
@@ out
-->t
-->
@@ err
display_set_mode 4

### the video log is written only when the setting asks for it
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 4)
(#scrline# 0 0 9 9 1)
@@ out
-->t
-->t
-->
@@ err
### the video log is off when its setting is 0 or empty
@@ env LISP%VIDEOLOG=0
@@ env LISP_WINDOW=0
@@ in
(#scrmde# 6)
(#scrwdot# 1 1 1)
@@ out
-->t
-->t
-->
@@ err
### the percent name of the log setting is read before the underscore name
@@ env LISP%VIDEOLOG=yes
@@ env LISP_VIDEOLOG=0
@@ in
(#scrsap# 2)
@@ out
-->t
-->
@@ err
display_select_page 2

### a command-line file draws like the console
@@ env LISP_VIDEOLOG=1
@@ env LISP_WINDOW=0
@@ args draw.l
@@ file draw.l
(#scrmde# 9)
(#scrline# 3 1 1 1 15)
@@ in
(#scrmde# 2)
@@ out
-->t
-->
@@ err
display_set_mode 9
display_write_dot 1 1 15
display_write_dot 2 1 15
display_write_dot 3 1 15
display_set_mode 2

