# Loading files: the search for the file, the loading line, nesting and abandoned loads.
### with only foo.l present the name with the suffix is loaded, silently
@@ file foo.l
(setq a 1) a
'x
@@ in
(load 'foo)
a
@@ out
-->--- loading [foo.l] ---
t
-->1
-->
### the name itself comes before the name with the suffix
@@ file foo
(setq which 'plain)
@@ file foo.l
(setq which 'suffixed)
@@ in
(load 'foo)
which
(load 'foo.l)
which
@@ out
-->--- loading [foo] ---
t
-->plain
-->--- loading [foo.l] ---
t
-->suffixed
-->
### a file that cannot be found gives nil and prints nothing
@@ file lib/m.l
(setq a 1)
@@ in
(load 'nothere)
(load 'm)
@@ out
-->nil
-->nil
-->
### the library directory is searched with a backslash first and then with a slash
@@ env LISP%LIB=lib
@@ file lib\m
(setq which 'backslash-plain)
@@ file lib\m.l
(setq which 'backslash-suffixed)
@@ file lib/m
(setq which 'slash-plain)
@@ file lib/m.l
(setq which 'slash-suffixed)
@@ file lib/n
(setq which 'slash-plain)
@@ file lib\k.l
(setq which 'backslash-suffixed)
@@ file lib/k
(setq which 'slash-plain)
@@ file lib/j.l
(setq which 'slash-suffixed)
@@ in
(load 'm)
which
(load 'm.l)
which
(load 'n)
which
(load 'k)
which
(load 'j)
which
@@ out
-->--- loading [lib\m] ---
t
-->backslash-plain
-->--- loading [lib\m.l] ---
t
-->backslash-suffixed
-->--- loading [lib/n] ---
t
-->slash-plain
-->--- loading [lib\k.l] ---
t
-->backslash-suffixed
-->--- loading [lib/j.l] ---
t
-->slash-suffixed
-->
### the working directory comes before the library directory
@@ env LISP%LIB=lib
@@ file m.l
(setq which 'here)
@@ file lib\m
(setq which 'library)
@@ in
(load 'm)
which
@@ out
-->--- loading [m.l] ---
t
-->here
-->
### the library directory may be given as LISP_LIB, and LISP%LIB wins over it
@@ env LISP_LIB=other
@@ file other/m.l
(setq which 'underscore)
@@ in
(load 'm)
which
@@ out
-->--- loading [other/m.l] ---
t
-->underscore
-->
### with both names set the percent name is the one used
@@ env LISP%LIB=lib
@@ env LISP_LIB=other
@@ file lib/m.l
(setq which 'percent)
@@ file other/m.l
(setq which 'underscore)
@@ in
(load 'm)
which
@@ out
-->--- loading [lib/m.l] ---
t
-->percent
-->
### a candidate of exactly 255 characters is tried
@@ env LISP_LIB=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccccccccccccccccccccccccccccccccc/dddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
@@ file aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccccccccccccccccccccccccccccccccc/dddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee/m.l
(setq which 'found)
@@ in
(load 'm)
which
@@ out
-->--- loading [aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccccccccccccccccccccccccccccccccc/dddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee/m.l] ---
t
-->found
-->
### a candidate longer than 255 characters counts as not found
@@ env LISP_LIB=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccccccccccccccccccccccccccccccccc/dddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
@@ file aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccccccccccccccccccccccccccccccccc/dddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee/m.l
(setq which 'found)
@@ in
(load 'm)
@@ out
-->nil
-->
### wrong argument lists fail naming load
@@ in
(load)
(load 5)
(load ())
(load 'a 'b)
@@ out
-->--- error evaluating built in function [load] ---
er>--- error evaluating built in function [load] ---
er>--- error evaluating built in function [load] ---
er>--- error evaluating built in function [load] ---
er>-->
### loading the same file twice runs it twice, and many loads never run out of streams
@@ file inc
(setq n (+ n 1))
@@ in
(setq n 0)
(load 'inc)
(load 'inc)
n
(prog (k) (setq k 0) loop (cond ((= k 30) (return k))) (load 'inc) (setq k (+ k 1)) (go loop))
n
(fileopen 'inc 'r)
@@ out
-->0
-->--- loading [inc] ---
t
-->--- loading [inc] ---
t
-->2
-->--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
--- loading [inc] ---
30
-->32
-->%inc%
-->
### loaded files print what they print and may load further files
@@ file outer.l
(print 'outer-start)
(load 'inner)
(print 'outer-end)
@@ file inner.l
(patom '|inner |)
(setq depth 2)
@@ in
(load 'outer)
depth
@@ out
-->--- loading [outer.l] ---
outer-start--- loading [inner.l] ---
inner outer-endt
-->2
-->
### an error abandons the load after the expressions before it have had their effect
@@ file half.l
(setq a 1)
(car 5)
(setq a 2)
@@ in
(load 'half)
a
@@ out
-->--- loading [half.l] ---
--- error evaluating built in function [car] ---
er>1
er>-->
### errors inside files report the unbound atom and the unfinished list
@@ file unbound.l
zz
@@ file open.l
(a b
@@ in
(load 'unbound)
(load 'open)
@@ out
-->--- loading [unbound.l] ---
--- unbound atom [zz] ---
--- error evaluating built in function [eval] ---
er>--- loading [open.l] ---
Syntax Error - bad list nesting!
er>-->
### thirty loads abandoned by errors leave no stream open
@@ file bad
(car 5)
@@ in
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(load 'bad)
(fileopen 'bad 'r)
@@ out
-->--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>--- loading [bad] ---
--- error evaluating built in function [car] ---
er>%bad%
er>-->
### abandoned nested loads close every stream they had opened
@@ file outer.l
(load 'inner)
@@ file inner.l
(car 5)
@@ in
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(load 'outer)
(fileopen 'inner.l 'r)
@@ out
-->--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>--- loading [outer.l] ---
--- loading [inner.l] ---
--- error evaluating built in function [car] ---
er>%inner.l%
er>-->
