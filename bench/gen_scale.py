#!/usr/bin/env python3
# Writes the inputs on which the parser's algorithms grew with the square or
# the cube of a schema's size, each as NAME.xsd and NAME.xml in FOLDER:
#   fields  a unique of 2,000 attribute fields on 10 selected elements
#   nested  a .//r unique on every r, r nested 1,000 deep (15 KB)
#   enum    an enumeration of 100,000 values over 200,000 elements
#   seq     a sequence of 6,000 optional elements
#   choice  a choice of 10,000 names
# Usage: bench/gen_scale.py FOLDER
# Then:  /usr/bin/time -f '%e s %M KB' ostrel-check --format=brief -s FOLDER/NAME.xsd FOLDER/NAME.xml
import os
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
XS = '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">\n'


def write(name, schema, document):
    with open(os.path.join(folder, name + '.xsd'), 'w') as f:
        f.write(schema)
    with open(os.path.join(folder, name + '.xml'), 'w') as f:
        f.write(document)


F = 2000
write('fields',
      XS + '<xs:element name="root"><xs:complexType><xs:sequence><xs:element name="e" maxOccurs="unbounded">'
      '<xs:complexType>' + ''.join('<xs:attribute name="a%d" type="xs:string"/>' % i for i in range(F)) +
      '</xs:complexType></xs:element></xs:sequence></xs:complexType><xs:unique name="u"><xs:selector xpath="e"/>' +
      ''.join('<xs:field xpath="@a%d"/>' % i for i in range(F)) + '</xs:unique></xs:element></xs:schema>\n',
      '<root>' + ''.join('<e ' + ' '.join('a%d="%d_%d"' % (i, k, i) for i in range(F)) + '/>' for k in range(10)) +
      '</root>\n')

N = 1000
write('nested',
      XS + '<xs:element name="r"><xs:complexType><xs:sequence><xs:element ref="r" minOccurs="0"/></xs:sequence>'
      '<xs:attribute name="id" type="xs:string"/></xs:complexType>'
      '<xs:unique name="u"><xs:selector xpath=".//r"/><xs:field xpath="@id"/></xs:unique></xs:element></xs:schema>\n',
      ''.join('<r id="%d">' % i for i in range(N)) + '</r>' * N + '\n')

E, M = 100000, 200000
write('enum',
      XS + '<xs:simpleType name="t"><xs:restriction base="xs:string">' +
      ''.join('<xs:enumeration value="v%d"/>' % i for i in range(E)) +
      '</xs:restriction></xs:simpleType><xs:element name="root"><xs:complexType><xs:sequence>'
      '<xs:element name="v" type="t" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element></xs:schema>\n',
      '<root>' + ''.join('<v>v%d</v>' % (E - 1 - i % 50) for i in range(M)) + '</root>\n')

S = 6000
write('seq',
      XS + '<xs:element name="root"><xs:complexType><xs:sequence>' +
      ''.join('<xs:element name="e%d" minOccurs="0"/>' % i for i in range(S)) +
      '</xs:sequence></xs:complexType></xs:element></xs:schema>\n',
      '<root><e5/><e100/><e5999/></root>\n')

C = 10000
write('choice',
      XS + '<xs:element name="root"><xs:complexType><xs:choice>' +
      ''.join('<xs:element name="e%d"/>' % i for i in range(C)) +
      '</xs:choice></xs:complexType></xs:element></xs:schema>\n',
      '<root><e9999/></root>\n')
