#!/usr/bin/env python3
"""Writes the parser's message files from their one source.

Xerces-C++ keeps its messages in src/xercesc/NLS/EN_US/XMLErrList_EN_US.Xml;
the headers of message codes and the message tables of the three loaders are
made from it by upstream's Xlat tool, which builds only on Windows. This
writes the same files, byte for byte as Xlat writes them from the same
source (checked against a release's files with --check), so that a change
to a message is made in the source and the generated files follow it.

Usage: scripts/xerces-messages.py [--check] [XERCES_SOURCE_ROOT]
       (default root: third_party/xerces-c; --check writes nothing and
       exits 1 naming each file that differs from what the source gives)
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SOURCE = "src/xercesc/NLS/EN_US/XMLErrList_EN_US.Xml"

# Domain URI -> (header, class, in-memory array name, ICU table, catalogue set).
DOMAINS = {
    "http://apache.org/xml/messages/XMLErrors": ("src/xercesc/framework/XMLErrorCodes.hpp", "XMLErrs", "gXMLErrArray"),
    "http://apache.org/xml/messages/XMLValidity": ("src/xercesc/framework/XMLValidityCodes.hpp", "XMLValid", "gXMLValidityArray"),
    "http://apache.org/xml/messages/XML4CErrors": ("src/xercesc/util/XMLExceptMsgs.hpp", "XMLExcepts", "gXMLExceptArray"),
    "http://apache.org/xml/messages/XMLDOMMsg": ("src/xercesc/util/XMLDOMMsg.hpp", "XMLDOMMsg", "gXMLDOMMsgArray"),
}
EXCEPT_DOMAIN = "http://apache.org/xml/messages/XML4CErrors"
TYPES = [("Warning", "W_"), ("Error", "E_"), ("FatalError", "F_")]
IN_MEMORY = "src/xercesc/util/MsgLoaders/InMemory/XercesMessages_en_US.hpp"
ICU = "src/xercesc/util/MsgLoaders/ICU/resources/root.txt"
CATALOG = "src/xercesc/util/MsgLoaders/MsgCatalog/XercesMessages_en_US.Msg"
CATALOG_IDS = "src/xercesc/util/MsgLoaders/MsgCatalog/XMLMsgCat_Ids.hpp"


def read_domains(root):
    """[(uri, [(type prefix, [(id, text)])])] in the source's order."""
    tree = ElementTree.parse(root / SOURCE)
    domains = []
    for msg_domain in tree.getroot():
        uri = msg_domain.get("Domain")
        types = []
        for type_element in msg_domain:
            prefix = dict(TYPES)[type_element.tag]
            messages = [(m.get("Id"), m.get("Text")) for m in type_element if m.tag == "Message"]
            for message_id, text in messages:
                if len(text) >= 128:
                    raise SystemExit(f"message {message_id} is {len(text)} characters long; the tables hold 127")
            types.append((prefix, messages))
        domains.append((uri, types))
    return domains


def numbered(types):
    """The enumerators of a domain, (name, value), as Xlat numbers them."""
    names = [("NoError", 0)]
    count = 1
    seen = set()
    for prefix, messages in types:
        seen.add(prefix)
        names.append((prefix + "LowBounds", count))
        count += 1
        for message_id, _ in messages:
            names.append((message_id, count))
            count += 1
        names.append((prefix + "HighBounds", count))
        count += 1
    for _, prefix in TYPES:
        if prefix not in seen:
            names.append((prefix + "LowBounds", count))
            names.append((prefix + "HighBounds", count + 1))
            count += 2
    return names, count


def header(uri, types):
    _, class_name, _ = DOMAINS[uri]
    names, _ = numbered(types)
    out = ["// This file is generated, don't edit it!!\n\n",
           f"#if !defined(XERCESC_INCLUDE_GUARD_ERRHEADER_{class_name})\n",
           f"#define XERCESC_INCLUDE_GUARD_ERRHEADER_{class_name}\n\n"]
    if uri != EXCEPT_DOMAIN:
        out.append("#include <xercesc/framework/XMLErrorReporter.hpp>\n")
    out += ["#include <xercesc/util/XercesDefs.hpp>\n",
            "#include <xercesc/dom/DOMError.hpp>\n\n",
            "XERCES_CPP_NAMESPACE_BEGIN\n\n",
            "// Ignore warning about private constructor\n",
            "#if defined __GNUC__ && (__GNUC__ > 4 || (__GNUC__ == 4 && __GNUC_MINOR__ > 5))\n",
            "#  pragma GCC diagnostic push\n",
            "#  pragma GCC diagnostic ignored \"-Wctor-dtor-privacy\"\n",
            "#endif\n\n",
            f"class {class_name}\n{{\npublic :\n    enum Codes\n    {{\n"]
    first, *rest = names
    out.append(f"        {first[0]:<32}   = {first[1]}\n")
    out += [f"      , {name:<32}   = {value}\n" for name, value in rest]
    out.append("    };\n\n")
    if uri != EXCEPT_DOMAIN:
        out.append(f"    static bool isFatal(const {class_name}::Codes toCheck)\n    {{\n"
                   "        return ((toCheck >= F_LowBounds) && (toCheck <= F_HighBounds));\n    }\n\n")
        out.append(f"    static bool isWarning(const {class_name}::Codes toCheck)\n    {{\n"
                   "        return ((toCheck >= W_LowBounds) && (toCheck <= W_HighBounds));\n    }\n\n")
        out.append(f"    static bool isError(const {class_name}::Codes toCheck)\n    {{\n"
                   "        return ((toCheck >= E_LowBounds) && (toCheck <= E_HighBounds));\n    }\n\n")
        out.append(f"    static XMLErrorReporter::ErrTypes errorType(const {class_name}::Codes toCheck)\n    {{\n"
                   "       if ((toCheck >= W_LowBounds) && (toCheck <= W_HighBounds))\n"
                   "           return XMLErrorReporter::ErrType_Warning;\n"
                   "       else if ((toCheck >= F_LowBounds) && (toCheck <= F_HighBounds))\n"
                   "            return XMLErrorReporter::ErrType_Fatal;\n"
                   "       else if ((toCheck >= E_LowBounds) && (toCheck <= E_HighBounds))\n"
                   "            return XMLErrorReporter::ErrType_Error;\n"
                   "       return XMLErrorReporter::ErrTypes_Unknown;\n    }\n")
        out.append(f"    static DOMError::ErrorSeverity  DOMErrorType(const {class_name}::Codes toCheck)\n    {{\n"
                   "       if ((toCheck >= W_LowBounds) && (toCheck <= W_HighBounds))\n"
                   "           return DOMError::DOM_SEVERITY_WARNING;\n"
                   "       else if ((toCheck >= F_LowBounds) && (toCheck <= F_HighBounds))\n"
                   "            return DOMError::DOM_SEVERITY_FATAL_ERROR;\n"
                   "       else return DOMError::DOM_SEVERITY_ERROR;\n    }\n")
    out += ["\n", "private:\n",
            "    // -----------------------------------------------------------------------\n",
            "    //  Unimplemented constructors and operators\n",
            "    // -----------------------------------------------------------------------\n",
            f"    {class_name}();\n", "};\n\n",
            "#if defined __GNUC__ && (__GNUC__ > 4 || (__GNUC__ == 4 && __GNUC_MINOR__ > 5))\n",
            "#  pragma GCC diagnostic pop\n", "#endif\n\n",
            "XERCES_CPP_NAMESPACE_END\n\n", "#endif\n\n"]
    return "".join(out)


def code_units(text):
    units = []
    for unit in text.encode("utf-16-le").hex(" ", 2).split():
        units.append(int(unit[2:] + unit[:2], 16))
    return units


def array_entry(text, first):
    lead = "    { " if first else "  , { "
    body = []
    for i, unit in enumerate(code_units(text), start=1):
        body.append(f"0x{unit:04X},")
        if i % 35 == 0:
            body.append("\n      ")
    return lead + "".join(body) + "0x00 }\n"


# The first lines of a generated C++ file, as Xlat writes them.
GENERATED_CPP_HEAD = ("// ----------------------------------------------------------------\n"
                      "//  This file was generated from the XML error message source.\n"
                      "//  so do not edit this file directly!!\n"
                      "// ----------------------------------------------------------------\n\n"
                      "#include <xercesc/util/XercesDefs.hpp>\n\n"
                      "XERCES_CPP_NAMESPACE_BEGIN\n\n")


def in_memory(domains):
    out = [GENERATED_CPP_HEAD]
    for uri, types in domains:
        array = DOMAINS[uri][2]
        out.append(f"const XMLCh {array}[][128] = \n{{\n")
        first = True
        for prefix, messages in types:
            out.append(array_entry(prefix + "Start", first))
            first = False
            out += [array_entry(text, False) for _, text in messages]
            out.append(array_entry(prefix + "End", False))
        _, count = numbered(types)
        out.append(f"\n}};\nconst unsigned int {array}Size = {count};\n\n")
    out.append("XERCES_CPP_NAMESPACE_END\n\n")
    return "".join(out)


def icu_bundle(domains):
    out = ["root { \n"]
    for uri, types in domains:
        out.append(f"\n\t // an array \n\t{uri.rsplit('/', 1)[1]} {{ \n")
        for prefix, messages in types:
            out.append(f'\t\t"{prefix} Start " , \n')
            out += [f'\t\t"{text}" ,\n' for _, text in messages]
            out.append(f'\t\t"{prefix} End " ,\n')
        out.append("\t\t} \n\n")
    out.append("} \n\n")
    return "".join(out)


def catalog(domains):
    out = ["$quote \"\n"]
    for number, (uri, types) in enumerate(domains, start=1):
        out.append(f"$set {number}\n")
        names, _ = numbered(types)
        value = dict(names)
        for _, messages in types:
            out += [f"{value[message_id]}  {text}\n" for message_id, text in messages]
        out.append("\n\n")
    return "".join(out)


def catalog_ids(domains):
    out = [GENERATED_CPP_HEAD]
    out += [f"const unsigned int CatId_{DOMAINS[uri][1]} = {number};\n" for number, (uri, _) in enumerate(domains, 1)]
    out.append("\nXERCES_CPP_NAMESPACE_END\n\n")
    return "".join(out)


def generated(root):
    domains = read_domains(root)
    files = {DOMAINS[uri][0]: header(uri, types) for uri, types in domains}
    files[IN_MEMORY] = in_memory(domains)
    files[ICU] = icu_bundle(domains)
    files[CATALOG] = catalog(domains)
    files[CATALOG_IDS] = catalog_ids(domains)
    return files


def main(arguments):
    check = "--check" in arguments
    paths = [a for a in arguments if a != "--check"]
    root = Path(paths[0] if paths else "third_party/xerces-c")
    differing = []
    for relative, text in generated(root).items():
        target = root / relative
        if target.read_bytes() == text.encode("utf-8"):
            continue
        differing.append(relative)
        if not check:
            target.write_bytes(text.encode("utf-8"))
    for relative in differing:
        print(("differs from its source: " if check else "written: ") + relative)
    return 1 if check and differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
