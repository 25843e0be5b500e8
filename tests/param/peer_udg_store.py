#!/usr/bin/env python3
"""Independent reader and writer of user-defined group setup files (Python's ElementTree).

  read FILE                 prints the file's layout, one line per element:
                              declaration             when the file begins with one
                              root TAG VER
                              setup NAME COUNT CHILDREN
                              group NAME COUNT CHILDREN SHOWTYPE
                              par NAME GID PID
                            fields joined by a tab, attributes missing shown as "-"
  write FILE STYLE NAME GROUP...
                            writes one setup NAME; each GROUP is
                            "name=caption/gid/pid,caption/gid/pid,..." (no "=" part
                            after the name: no entries); STYLE is "flat" or "indent",
                            followed by "+decl" for an XML declaration first
"""
import sys
import xml.etree.ElementTree as ET


def attr(e, name):
    v = e.get(name)
    return "-" if v is None else v


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.lstrip().startswith(b"<?xml"):
        print("declaration")
    root = ET.fromstring(data)
    print("\t".join(["root", root.tag, attr(root, "Ver")]))
    for lst in root.findall("UDG_Setup_List"):
        for s in lst:
            print("\t".join(["setup", attr(s, "Name"), attr(s, "GruopNum"), str(len(s))]))
            for g in s:
                print("\t".join(["group", attr(g, "Name"), attr(g, "ParaNum"), str(len(g)), attr(g, "ShowType")]))
                for p in g:
                    print("\t".join(["par", attr(p, "Name"), attr(p, "GID"), attr(p, "PID")]))
    return 0


def write(path, style, name, groups):
    root = ET.Element("KVR_UDG_FILE", {"Ver": "1.0"})
    lst = ET.SubElement(root, "UDG_Setup_List")
    setup = ET.SubElement(lst, "UDG_Setup", {"Name": name, "GruopNum": str(len(groups))})
    for spec in groups:
        gname, _, entries = spec.partition("=")
        pars = [e.split("/") for e in entries.split(",") if e]
        g = ET.SubElement(setup, "Group", {"Name": gname, "ParaNum": str(len(pars))})
        for cap, gid, pid in pars:
            ET.SubElement(g, "PAR", {"Name": cap, "GID": gid, "PID": pid})
    tree = ET.ElementTree(root)
    if style.startswith("indent"):
        ET.indent(tree, space="  ")
    tree.write(path, encoding="utf-8", xml_declaration=style.endswith("+decl"))
    return 0


def main(argv):
    if argv[1] == "read":
        return read(argv[2])
    if argv[1] == "write":
        return write(argv[2], argv[3], argv[4], argv[5:])
    print("unknown command", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
