#!/usr/bin/env python3
"""Writes an "orders" document of a given size and its schema beside it.

usage: gen_orders.py SIZE_MB [--errors] [--ids|--no-ids] [--key|--no-key]
                     [--batch N] [--output FILE]
       gen_orders.py --wrong-orders N [--ids|--no-ids] [--key|--no-key]
                     [--batch N] [--output FILE]

SIZE_MB is in millions of bytes (1 to 1000). The schema goes to FILE with
the extension .xsd. With --errors one record in a hundred is wrong, in ten
kinds taken in turn. With --wrong-orders N the document holds exactly N
orders instead, every one wrong in one way (nine of those kinds in turn:
each gives one error), so that a validator reports N errors. With --ids
every order has an xs:ID attribute; with --key the orders' numbers form an
xs:key, and one order in ten refers to an earlier one through a keyref. With
--batch N the orders come in <batch> elements of N orders each instead of all
directly under the root.
"""
import argparse
import sys
from pathlib import Path

NAMESPACE = "urn:ostrel:bench:orders"
RECORDS_PER_CHUNK = 20_000
ERROR_EVERY = 100
REF_EVERY = 10
# The kinds of break_record that make a validator report exactly one error
# (an undeclared element also breaks its parent's content model: two).
SINGLE_ERROR_KINDS = (0, 1, 2, 3, 5, 6, 7, 8, 9)
STATUSES = ("pending", "paid", "shipped", "delivered", "cancelled")
CURRENCIES = ("EUR", "USD", "GBP", "CHF")
CUSTOMERS = ("Ada", "Alan", "Grace", "Edsger", "Barbara", "Donald", "Frances", "Niklaus")
SKU_LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ"


def schema_text(ids, key, batch):
    id_attribute = '<xs:attribute name="id" type="xs:ID" use="required"/>' if ids else ""
    ref_attribute = '<xs:attribute name="ref" type="xs:positiveInteger"/>' if key else ""
    constraints = ""
    selector = "o:batch/o:order" if batch else "o:order"
    if key:
        constraints = (
            f'<xs:key name="orderNumber"><xs:selector xpath="{selector}"/><xs:field xpath="@number"/></xs:key>'
            f'<xs:keyref name="orderRef" refer="o:orderNumber"><xs:selector xpath="{selector}"/>'
            '<xs:field xpath="@ref"/></xs:keyref>')
    content = ('<xs:element name="batch" maxOccurs="unbounded"><xs:complexType><xs:sequence>'
               '<xs:element name="order" type="o:Order" maxOccurs="unbounded"/>'
               '</xs:sequence></xs:complexType></xs:element>' if batch
               else '<xs:element name="order" type="o:Order" maxOccurs="unbounded"/>')
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="{NAMESPACE}"
           targetNamespace="{NAMESPACE}" elementFormDefault="qualified">
  <xs:element name="orders">
    <xs:complexType>
      <xs:sequence>{content}</xs:sequence>
    </xs:complexType>
    {constraints}
  </xs:element>
  <xs:complexType name="Order">
    <xs:sequence>
      <xs:element name="customer" type="o:Name"/>
      <xs:element name="date" type="xs:date"/>
      <xs:element name="total" type="o:Total"/>
      <xs:element name="line" type="o:Line" maxOccurs="50"/>
    </xs:sequence>
    {id_attribute}
    <xs:attribute name="number" type="xs:positiveInteger" use="required"/>
    <xs:attribute name="status" type="o:Status" use="required"/>
    {ref_attribute}
  </xs:complexType>
  <xs:simpleType name="Name">
    <xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="40"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Status">
    <xs:restriction base="xs:string">
      {"".join(f'<xs:enumeration value="{s}"/>' for s in STATUSES)}
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Amount">
    <xs:restriction base="xs:decimal">
      <xs:minInclusive value="0"/><xs:maxInclusive value="1000000"/>
      <xs:totalDigits value="10"/><xs:fractionDigits value="2"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Currency">
    <xs:restriction base="xs:string"><xs:length value="3"/><xs:pattern value="[A-Z]{{3}}"/></xs:restriction>
  </xs:simpleType>
  <xs:complexType name="Total">
    <xs:simpleContent>
      <xs:extension base="o:Amount">
        <xs:attribute name="currency" type="o:Currency" use="required"/>
      </xs:extension>
    </xs:simpleContent>
  </xs:complexType>
  <xs:simpleType name="Sku">
    <xs:restriction base="xs:string"><xs:pattern value="[A-Z]{{3}}-[0-9]{{4}}"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Quantity">
    <xs:restriction base="xs:int"><xs:minInclusive value="1"/><xs:maxInclusive value="999"/></xs:restriction>
  </xs:simpleType>
  <xs:complexType name="Line">
    <xs:attribute name="sku" type="o:Sku" use="required"/>
    <xs:attribute name="qty" type="o:Quantity" use="required"/>
  </xs:complexType>
</xs:schema>
"""


class Record:
    """The fields of one order, as text, before they are written."""

    def __init__(self, n, ids, key):
        self.id = f' id="o{n}"' if ids else ""
        self.number = str(n)
        self.status = STATUSES[n % len(STATUSES)]
        self.ref = f' ref="{n - 1}"' if key and n > 1 and n % REF_EVERY == 0 else ""
        self.customer = f"<customer>{CUSTOMERS[n % len(CUSTOMERS)]} {n % 97}</customer>"
        self.date = f"<date>20{10 + n % 15}-{1 + n % 12:02}-{1 + n % 28:02}</date>"
        self.currency = f' currency="{CURRENCIES[n % len(CURRENCIES)]}"'
        self.amount = f"{n % 9973}.{n % 100:02}"
        self.extra = ""
        letters = SKU_LETTERS[n % 24] + SKU_LETTERS[n // 24 % 24] + SKU_LETTERS[n // 576 % 24]
        self.line = f'<line sku="{letters}-{n % 10000:04}" qty="{1 + n % 12}"/>'

    def text(self):
        return (f'<order{self.id} number="{self.number}" status="{self.status}"{self.ref}>'
                f'{self.customer}{self.date}<total{self.currency}>{self.amount}</total>'
                f'{self.line}{self.extra}</order>\n')


def break_record(record, n, kind, ids, key):
    """Makes `record` wrong in the way `kind` (0 to 9) names."""
    if kind == 0:
        record.status = "lost"
    elif kind == 1:
        record.line = f'<line sku="abc-{n % 10000:04}" qty="1"/>'
    elif kind == 2:
        record.line = '<line sku="ABC-1234" qty="1000"/>'
    elif kind == 3:
        record.currency = ""
    elif kind == 4:
        record.extra = "<note>call first</note>"
    elif kind == 5:
        record.date = ""
    elif kind == 6:
        record.date = "<date>2024-13-45</date>"
    elif kind == 7:
        record.customer = f"<customer>{'Customer with a far too long name ' * 2}{n}</customer>"
    elif kind == 8 and ids:
        record.id = f' id="o{n - 1}"'
    elif kind == 9 and key:
        record.ref = f' ref="{n + 10_000_000}"'
    else:
        record.amount = f"{n % 9973}.125" if kind == 8 else f"{n % 9973},50"


def error_kind(n, options):
    """The kind of error order n gets, or None when it stays right."""
    if options.wrong_orders is not None:
        return SINGLE_ERROR_KINDS[n % len(SINGLE_ERROR_KINDS)]
    if options.errors and n % ERROR_EVERY == ERROR_EVERY // 2:
        return n // ERROR_EVERY % 10
    return None


def records(first, count, options):
    out = []
    for n in range(first, first + count):
        record = Record(n, options.ids, options.key)
        kind = error_kind(n, options)
        if kind is not None:
            break_record(record, n, kind, options.ids, options.key)
        text = record.text()
        if options.batch and n % options.batch == 1 % options.batch:
            text = "<batch>" + text
        if options.batch and n % options.batch == 0:
            text = text[:-1] + "</batch>\n"
        out.append(text)
    return "".join(out)


def write_size(out, written, closing, options):
    """Writes whole orders until the document would reach SIZE_MB; gives the
    bytes written and the next order's number."""
    target = options.size_mb * 1_000_000
    first = 1
    while written + len(closing) < target:
        chunk = records(first, RECORDS_PER_CHUNK, options)
        room = target - len(closing) - written
        if len(chunk) > room:
            chunk = chunk[:chunk.rfind("\n", 0, room) + 1] or chunk[:chunk.find("\n") + 1]
        written += out.write(chunk)
        first += chunk.count("\n")
    return written, first


def write_count(out, written, options):
    """Writes exactly options.wrong_orders orders; gives the bytes written
    and the next order's number."""
    first = 1
    last = options.wrong_orders
    while first <= last:
        count = min(RECORDS_PER_CHUNK, last - first + 1)
        written += out.write(records(first, count, options))
        first += count
    return written, first


def write_document(path, options):
    closing = "</orders>\n"
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        written = out.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<orders xmlns="{NAMESPACE}">\n')
        if options.wrong_orders is not None:
            written, first = write_count(out, written, options)
        else:
            written, first = write_size(out, written, closing, options)
        if options.batch and (first - 1) % options.batch != 0:
            written += out.write("</batch>\n")
        written += out.write(closing)
    return first - 1, written


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("size_mb", type=int, nargs="?",
                        help="size of the document in millions of bytes (1-1000)")
    parser.add_argument("--errors", action="store_true", help="one wrong record in a hundred")
    parser.add_argument("--wrong-orders", type=int, metavar="N",
                        help="instead of SIZE_MB: exactly N orders, each with one error")
    parser.add_argument("--ids", action=argparse.BooleanOptionalAction, default=True)
    parser.add_argument("--key", action=argparse.BooleanOptionalAction, default=True)
    parser.add_argument("--batch", type=int, default=0, metavar="N",
                        help="group the orders in <batch> elements of N orders")
    parser.add_argument("--output", type=Path, default=Path("orders.xml"))
    options = parser.parse_args(argv)
    if options.wrong_orders is not None:
        if options.size_mb is not None or options.errors:
            parser.error("--wrong-orders takes neither SIZE_MB nor --errors")
        if options.wrong_orders < 1:
            parser.error("--wrong-orders must be 1 or more")
    else:
        if options.size_mb is None or not 1 <= options.size_mb <= 1000:
            parser.error("SIZE_MB must be between 1 and 1000")
    return options


def main(argv):
    options = parse_arguments(argv)
    options.output.parent.mkdir(parents=True, exist_ok=True)
    options.output.with_suffix(".xsd").write_text(schema_text(options.ids, options.key, options.batch),
                                                  encoding="utf-8")
    count, size = write_document(options.output, options)
    print(f"{options.output}: {count} orders, {size} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
