#!/usr/bin/env python3
"""Writes a batch for bench/batch.sh: a schema of a few hundred declarations
and many small documents for it, about one in twenty of them invalid.

usage: make_batch.py FOLDER [COUNT]
"""
import random
import sys
from pathlib import Path

RECORD_KINDS = 40
FIELDS_PER_RECORD = 6
SIMPLE_TYPES = 30
SEED = 20240601


def simple_type(index):
    kind = index % 3
    if kind == 0:
        values = "".join(f'<xs:enumeration value="v{index}_{n}"/>' for n in range(5))
        body = f'<xs:restriction base="xs:string">{values}</xs:restriction>'
    elif kind == 1:
        body = (f'<xs:restriction base="xs:integer"><xs:minInclusive value="0"/>'
                f'<xs:maxInclusive value="{1000 + index}"/></xs:restriction>')
    else:
        body = f'<xs:restriction base="xs:string"><xs:pattern value="[A-Z]{{2}}-[0-9]{{3,6}}"/></xs:restriction>'
    return f'  <xs:simpleType name="T{index}">{body}</xs:simpleType>\n'


def field_type(record, field):
    return (record * 7 + field * 3) % SIMPLE_TYPES


def field_declaration(record, field):
    optional = ' minOccurs="0"' if field == FIELDS_PER_RECORD - 1 else ""
    return f'<xs:element name="f{field}" type="T{field_type(record, field)}"{optional}/>'


def record_type(record):
    fields = "".join(field_declaration(record, field) for field in range(FIELDS_PER_RECORD))
    return (f'  <xs:complexType name="R{record}"><xs:sequence>{fields}</xs:sequence>'
            f'<xs:attribute name="id" type="xs:ID" use="required"/>'
            f'<xs:attribute name="note" type="xs:string"/></xs:complexType>\n'
            f'  <xs:element name="r{record}" type="R{record}"/>\n')


def schema():
    choice = "".join(f'<xs:element ref="r{record}"/>' for record in range(RECORD_KINDS))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">\n'
            + "".join(simple_type(i) for i in range(SIMPLE_TYPES))
            + "".join(record_type(r) for r in range(RECORD_KINDS))
            + '  <xs:element name="batch"><xs:complexType>'
            f'<xs:choice maxOccurs="unbounded">{choice}</xs:choice>'
            '<xs:attribute name="version" type="xs:decimal" use="required"/></xs:complexType>\n'
            '    <xs:unique name="UniqueFirstField"><xs:selector xpath="*"/><xs:field xpath="@id"/></xs:unique>\n'
            '  </xs:element>\n'
            '</xs:schema>\n')


def value(type_index, rng):
    kind = type_index % 3
    if kind == 0:
        return f"v{type_index}_{rng.randrange(5)}"
    if kind == 1:
        return str(rng.randrange(1000))
    return f"AB-{rng.randrange(100, 999999)}"


def document(number, rng):
    broken = number % 20 == 7
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<batch version="1.0">']
    for item in range(rng.randrange(10, 25)):
        record = rng.randrange(RECORD_KINDS)
        fields = []
        for field in range(FIELDS_PER_RECORD - rng.randrange(2)):
            text = value(field_type(record, field), rng)
            if broken and item == 3 and field == 1:
                text = "not-valid-here"
            fields.append(f"<f{field}>{text}</f{field}>")
        lines.append(f'  <r{record} id="d{number}_{item}">{"".join(fields)}</r{record}>')
    lines.append("</batch>")
    return "\n".join(lines) + "\n"


def main():
    folder = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(SEED)
    (folder / "f").mkdir(parents=True, exist_ok=True)
    (folder / "schema.xsd").write_text(schema())
    for number in range(count):
        (folder / "f" / f"{number:04d}.xml").write_text(document(number, rng))


if __name__ == "__main__":
    main()
