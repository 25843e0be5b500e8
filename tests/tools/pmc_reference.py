#!/usr/bin/env python3
"""Reads or writes a motor parameter file (.pmc) with ElementTree, from its table alone.

read PATH   prints "FileCode FileVer ProfileName PM_SIZE", then "name gid pid value" per
            element of ParaList in document order
write PATH P1_037 H1_020 H1_033 PM...   writes such a file
"""
import sys
import xml.etree.ElementTree as ET


def read(path):
    root = ET.parse(path).getroot()
    assert root.tag == "NorvikKVRMotorSpec", root.tag
    pl = root.find("ParaList")
    print(root.get("FileCode"), root.get("FileVer"), pl.get("ProfileName"), pl.get("PM_SIZE"))
    for e in pl:
        print(e.tag, e.get("gid"), e.get("pid"), e.text)


def write(path, values):
    root = ET.Element("NorvikKVRMotorSpec", {"FileCode": "0x6E30", "FileVer": "3"})
    pl = ET.SubElement(root, "ParaList", {"ProfileName": "NO_NAME", "PM_SIZE": str(len(values) - 3)})
    for name, gid, pid, v in [("P1_037", 1, 37, values[0]), ("H1_020", -1, 20, values[1]), ("H1_033", -1, 33, values[2])]:
        ET.SubElement(pl, name, {"gid": str(gid), "pid": str(pid)}).text = " %s " % v
    # The motor group in reverse order: the reader finds values by name, not by place.
    pm = values[3:]
    for i in reversed(range(len(pm))):
        ET.SubElement(pl, "H3_%03d" % i, {"gid": "-3", "pid": str(i)}).text = pm[i]
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3:])
