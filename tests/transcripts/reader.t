# The reader: tokens, numbers, names, comments, brackets, quote forms and the three syntax
# errors. Quoting an expression shows what was read.

### numbers with signs and points
@@ in
'(-5 +3.25 12. .5 - + 0 007 1.50 -12.25 +0)
(mapcar 'floatp '(-5 +3.25 12. .5 - + 1. 0))
'(+5 5. .25 -+5 -5.)
@@ out
-->(-5 3.250000 12 0.500000 - + 0 7 1.500000 -12.250000 0)
-->(t t t t nil nil t t)
-->(5 5 0.250000 - 5 -5)
-->
### number values are rounded to single precision and never negative zero
@@ in
'(16777217 123.456 0.1 3.14159 99999.9 .000001 0.0000001 -0.5)
'(-0 -0.0 -.0)
@@ out
-->(16777216.000000 123.456001 0.100000 3.141590 99999.898438 0.000001 0.000000 -0.500000)
-->(0 0 - 0)
-->
### signs, digits and points that split into several tokens
@@ in
'(+abc -- 1+ -.5 1.5e3 1.2.3 - 5 +-3)
(mapcar 'floatp '(+abc -- 1+ -.5))
'(12a -5b +.5 .5.5 7.x)
@@ out
-->(+ abc - - 1 + - 0.500000 1.500000 e3 1.200000 0.300000 - 5 + -3)
-->(nil nil nil nil t nil nil t)
-->(12 a -5 b + 0.500000 0.500000 0.500000 7 x)
-->
### points, digits and signs inside names
@@ in
'(a.b a-b x1 a+ a. a.5 |a|b)
(floatp 'x1)
@@ out
-->(a.b a-b x1 a+ a. a.5 a b)
-->nil
-->
### a dot before a name in a list is the dot of a pair
@@ in
'(x .a)
'(a b . c)
'(a . 5)
(floatp (cdr '(a . 5)))
@@ out
-->(x . a)
-->(a b . c)
-->(a . 5)
-->t
-->
### a dot then a name at the top level
@@ in
.a
@@ out
-->Syntax Error - list did not start with '('
er>--- unbound atom [a] ---
--- error evaluating built in function [eval] ---
er>-->
### three points in a row are three dot tokens
@@ in
'(a ...)
@@ out
-->Syntax Error - dotted pair notation
er>Syntax Error - list did not start with '('
er>Syntax Error - list did not start with '('
er>-->
### names between bars
@@ in
'|a b;c|
(eq '|abc| 'abc)
'|12|
(floatp '|12|)
'(a|b|c)
'|)|
'|(a 'b)|
'|a
b|
@@ out
-->|a b;c|
-->t
-->|12|
-->nil
-->(a b c)
-->|)|
-->|(a 'b)|
-->|a
b|
-->
### two adjacent bars are the atom with the empty name
@@ in
'||
(eq '|| '||)
'(a || b)
@@ out
-->
-->t
-->(a  b)
-->
### a zero byte inside a bar name ends the name there
# Only the characters before the zero byte make the name; the closing bar is still the end
# of the token, so no character before the zero byte is lost.
@@ in
(explode '|abc<NUL>def|)
'|xyz<NUL>|
(eq '|abc<NUL>def| 'abc)
(eq '|<NUL>abc| '||)
'(|a<NUL>b| c)
@@ out
-->(a b c)
-->xyz
-->t
-->t
-->(a c)
-->
### a bar name left open at end of input is the atom of the characters after the bar
@@ in
'|abc

@@ out
-->|abc
|
-->
### a bar name left open at end of input without a line break
@@ in
'|abc
@@ out
-->abc
-->
### comments
@@ in
'(a ;comment ) here
b)
'(abc;c
def)
; a line that is only a comment
'x ; a comment that runs to the end of input
@@ out
-->(a b)
-->(abc def)
-->x
-->
### input of blanks and comments only
@@ in
   ; first

	; second
@@ out
-->
### blank characters separate tokens
@@ in
'(a<x01>b<x1F>c<x7F>d<x0B>e<x0C>f<x09>g<x0D>h,i<NUL>j)
(car '(a<x0D><x0A>b))<x0D><x0A>
@@ out
-->(a b c d e f g h i j)
-->a
-->
### braces are parentheses
@@ in
'{a b}
'{a (b} c)
'(a}
@@ out
-->(a b)
-->(a(b) c)
-->(a)
-->
### a right square bracket closes everything since the left square bracket
@@ in
'[a (b (c]
'(x [a (b] y)
'(a]
'[a [b] c]
'[a [b (c] d]
@@ out
-->(a(b(c)))
-->(x(a(b)) y)
-->(a)
-->(a(b) c)
-->(a(b(c)) d)
-->
### a right square bracket with nothing open
@@ in
']
]
@@ out
-->()
-->Syntax Error - list did not start with '('
er>-->
### parenthesis depth carries over from one expression to the next
@@ in
'(p [q] r)
'(u (v]
)
@@ out
-->(p(q) r)
-->(u(v))
-->
### quote forms
@@ in
''x
'(a 'b c)
'('a b)
'(quote x y)
'(quote . x)
''(a b)
'''x
(car ''x)
'(a'b'(c))
@@ out
--> 'x
-->(a 'b c)
-->( 'a b)
--> 'x
-->(quote . x)
--> '(a b)
--> ' 'x
-->quote
-->(a 'b '(c))
-->
### a quote followed by a close parenthesis or a dot quotes the empty list
@@ in
'(a ')
b)
'.
')
@@ out
-->(a '() b)
-->()
-->()
-->
### a quote at the end of input quotes the empty list
@@ in
'
@@ out
-->()
-->
### an atom after the dot of a pair closes the list and the real close is left over
@@ in
'(a . b c)
@@ out
-->(a . b)
-->Syntax Error - list did not start with '('
er>-->
### the token after the tail of a pair is not examined
@@ in
'(a . b . c)
@@ out
-->(a . b)
-->--- unbound atom [c] ---
--- error evaluating built in function [eval] ---
er>Syntax Error - list did not start with '('
er>-->
### a dot in first position
@@ in
(. a)
@@ out
-->Syntax Error - dotted pair notation
er>Syntax Error - list did not start with '('
er>-->
### a list after the dot of a pair
@@ in
'(a . (t))
@@ out
-->Syntax Error - dotted pair notation
er>t
er>Syntax Error - list did not start with '('
er>Syntax Error - list did not start with '('
er>-->
### a quoted datum or nothing after the dot of a pair
@@ in
'(a . 't)
'(a . )
@@ out
-->Syntax Error - dotted pair notation
er>t
er>Syntax Error - list did not start with '('
er>Syntax Error - dotted pair notation
er>-->
### end of input inside a list
@@ in
'(a b
@@ out
-->Syntax Error - bad list nesting!
er>-->
### end of input inside a nested list after an earlier expression
@@ in
(car '(x))
(a (b (c)
@@ out
-->x
-->Syntax Error - bad list nesting!
er>-->
### a lone close or dot at the top level
@@ in
)
.
t
@@ out
-->Syntax Error - list did not start with '('
er>Syntax Error - list did not start with '('
er>t
er>-->
### several expressions on one line
@@ in
'a 'b (quote c) 'd
@@ out
-->a
-->b
-->c
-->d
-->
### the empty list and nil
@@ in
()
nil
'()
'(nil)
'(())
(eq nil ())
(eq 'nil nil)
@@ out
-->()
-->nil
-->()
-->(nil)
-->(())
-->nil
-->t
-->
### bytes above 127 are name characters
@@ in
'(<x80>x a<xE9>b <xFE>)
(eq '<xE1> 'a)
(eq '<xE1> '<xE1>)
'<x80><x81><x82><x83><x84><x85><x86><x87><x88><x89><x8A><x8B><x8C><x8D><x8E><x8F><x90><x91><x92><x93><x94><x95><x96><x97><x98><x99><x9A><x9B><x9C><x9D><x9E><x9F><xA0><xA1><xA2><xA3><xA4><xA5><xA6><xA7><xA8><xA9><xAA><xAB><xAC><xAD><xAE><xAF><xB0><xB1><xB2><xB3><xB4><xB5><xB6><xB7><xB8><xB9><xBA><xBB><xBC><xBD><xBE><xBF><xC0><xC1><xC2><xC3><xC4><xC5><xC6><xC7><xC8><xC9><xCA><xCB><xCC><xCD><xCE><xCF><xD0><xD1><xD2><xD3><xD4><xD5><xD6><xD7><xD8><xD9><xDA><xDB><xDC><xDD><xDE><xDF><xE0><xE1><xE2><xE3><xE4><xE5><xE6><xE7><xE8><xE9><xEA><xEB><xEC><xED><xEE><xEF><xF0><xF1><xF2><xF3><xF4><xF5><xF6><xF7><xF8><xF9><xFA><xFB><xFC><xFD><xFE>
@@ out
-->(<x80>x a<xE9>b <xFE>)
-->nil
-->t
--><x80><x81><x82><x83><x84><x85><x86><x87><x88><x89><x8A><x8B><x8C><x8D><x8E><x8F><x90><x91><x92><x93><x94><x95><x96><x97><x98><x99><x9A><x9B><x9C><x9D><x9E><x9F><xA0><xA1><xA2><xA3><xA4><xA5><xA6><xA7><xA8><xA9><xAA><xAB><xAC><xAD><xAE><xAF><xB0><xB1><xB2><xB3><xB4><xB5><xB6><xB7><xB8><xB9><xBA><xBB><xBC><xBD><xBE><xBF><xC0><xC1><xC2><xC3><xC4><xC5><xC6><xC7><xC8><xC9><xCA><xCB><xCC><xCD><xCE><xCF><xD0><xD1><xD2><xD3><xD4><xD5><xD6><xD7><xD8><xD9><xDA><xDB><xDC><xDD><xDE><xDF><xE0><xE1><xE2><xE3><xE4><xE5><xE6><xE7><xE8><xE9><xEA><xEB><xEC><xED><xEE><xEF><xF0><xF1><xF2><xF3><xF4><xF5><xF6><xF7><xF8><xF9><xFA><xFB><xFC><xFD><xFE>
-->
### a bar name holds every byte but the bar itself
@@ in
'|<x01><x02><x03><x04><x05><x06><x07><x08><x09><x0A><x0B><x0C><x0D><x0E><x0F><x10><x11><x12><x13><x14><x15><x16><x17><x18><x19><x1A><x1B><x1C><x1D><x1E><x1F><x20><x21><x22><x23><x24><x25><x26><x27><x28><x29><x2A><x2B><x2C><x2D><x2E><x2F><x30><x31><x32><x33><x34><x35><x36><x37><x38><x39><x3A><x3B><x3C><x3D><x3E><x3F><x40><x41><x42><x43><x44><x45><x46><x47><x48><x49><x4A><x4B><x4C><x4D><x4E><x4F><x50><x51><x52><x53><x54><x55><x56><x57><x58><x59><x5A><x5B><x5C><x5D><x5E><x5F><x60><x61><x62><x63><x64><x65><x66><x67><x68><x69><x6A><x6B><x6C><x6D><x6E><x6F><x70><x71><x72><x73><x74><x75><x76><x77><x78><x79><x7A><x7B><x7D><x7E><x7F><x80><x81><x82><x83><x84><x85><x86><x87><x88><x89><x8A><x8B><x8C><x8D><x8E><x8F><x90><x91><x92><x93><x94><x95><x96><x97><x98><x99><x9A><x9B><x9C><x9D><x9E><x9F><xA0><xA1><xA2><xA3><xA4><xA5><xA6><xA7><xA8><xA9><xAA><xAB><xAC><xAD><xAE><xAF><xB0><xB1><xB2><xB3><xB4><xB5><xB6><xB7><xB8><xB9><xBA><xBB><xBC><xBD><xBE><xBF><xC0><xC1><xC2><xC3><xC4><xC5><xC6><xC7><xC8><xC9><xCA><xCB><xCC><xCD><xCE><xCF><xD0><xD1><xD2><xD3><xD4><xD5><xD6><xD7><xD8><xD9><xDA><xDB><xDC><xDD><xDE><xDF><xE0><xE1><xE2><xE3><xE4><xE5><xE6><xE7><xE8><xE9><xEA><xEB><xEC><xED><xEE><xEF><xF0><xF1><xF2><xF3><xF4><xF5><xF6><xF7><xF8><xF9><xFA><xFB><xFC><xFD><xFE>|
@@ out
-->|<x01><x02><x03><x04><x05><x06><x07><x08><x09><x0A><x0B><x0C><x0D><x0E><x0F><x10><x11><x12><x13><x14><x15><x16><x17><x18><x19><x1A><x1B><x1C><x1D><x1E><x1F><x20><x21><x22><x23><x24><x25><x26><x27><x28><x29><x2A><x2B><x2C><x2D><x2E><x2F><x30><x31><x32><x33><x34><x35><x36><x37><x38><x39><x3A><x3B><x3C><x3D><x3E><x3F><x40><x41><x42><x43><x44><x45><x46><x47><x48><x49><x4A><x4B><x4C><x4D><x4E><x4F><x50><x51><x52><x53><x54><x55><x56><x57><x58><x59><x5A><x5B><x5C><x5D><x5E><x5F><x60><x61><x62><x63><x64><x65><x66><x67><x68><x69><x6A><x6B><x6C><x6D><x6E><x6F><x70><x71><x72><x73><x74><x75><x76><x77><x78><x79><x7A><x7B><x7D><x7E><x7F><x80><x81><x82><x83><x84><x85><x86><x87><x88><x89><x8A><x8B><x8C><x8D><x8E><x8F><x90><x91><x92><x93><x94><x95><x96><x97><x98><x99><x9A><x9B><x9C><x9D><x9E><x9F><xA0><xA1><xA2><xA3><xA4><xA5><xA6><xA7><xA8><xA9><xAA><xAB><xAC><xAD><xAE><xAF><xB0><xB1><xB2><xB3><xB4><xB5><xB6><xB7><xB8><xB9><xBA><xBB><xBC><xBD><xBE><xBF><xC0><xC1><xC2><xC3><xC4><xC5><xC6><xC7><xC8><xC9><xCA><xCB><xCC><xCD><xCE><xCF><xD0><xD1><xD2><xD3><xD4><xD5><xD6><xD7><xD8><xD9><xDA><xDB><xDC><xDD><xDE><xDF><xE0><xE1><xE2><xE3><xE4><xE5><xE6><xE7><xE8><xE9><xEA><xEB><xEC><xED><xEE><xEF><xF0><xF1><xF2><xF3><xF4><xF5><xF6><xF7><xF8><xF9><xFA><xFB><xFC><xFD><xFE>|
-->
### a byte 255 after a blank is the end of input
@@ in
'a <xFF> 'b
@@ out
-->a
-->
### a byte 255 that ends a token is read as a blank afterwards
@@ in
'a<xFF>'b
@@ out
-->a
-->b
-->
### a byte 255 ends a bar name
@@ in
'|ab<xFF>
@@ out
-->ab
-->
### a name longer than 255 characters keeps its first 255 and the rest is skipped
@@ in
'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 'b
(eq 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)
(eq 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)
@@ out
-->aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
-->b
-->t
-->t
-->
### names of 253 and 254 characters between bars
@@ in
'|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x y|
'|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x yy|
(eq '|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x yy| '|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x yy|)
@@ out
-->|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x y|
-->|x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x yy|
-->t
-->
