#!/usr/bin/env python3
"""Checks on the build machine which libraries the shipped programs import at load time.
Windows looks for a library that is not one of its known ones in the program's folder
first, before any of the program's code can run; so every library a program imports at
load time must be a known one (the system takes those from the system folder only), or the
common controls, which the programs' manifest binds to the system's side-by-side copy. Any
other library (winmm.dll, version.dll, ...) must be delay-loaded.

  check_imports.py OBJDUMP program.exe...
"""
import re
import subprocess
import sys

# The known libraries of Windows 7 to 11 (HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session
# Manager\\KnownDLLs, present on all of them), and the two every process has anyway.
KNOWN = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll",
    "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "wldap32.dll", "ws2_32.dll", "ntdll.dll", "kernelbase.dll",
}
SIDE_BY_SIDE = {"comctl32.dll": b"Microsoft.Windows.Common-Controls"}


def main():
    objdump, programs = sys.argv[1], sys.argv[2:]
    problems = []
    for program in programs:
        listing = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True).stdout
        imported = [m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", listing, re.M)]
        if not imported:
            problems.append("%s: no import table read" % program)
        with open(program, "rb") as fh:
            image = fh.read()
        for name in imported:
            if name in KNOWN:
                continue
            if name in SIDE_BY_SIDE and SIDE_BY_SIDE[name] in image:
                continue
            problems.append("%s imports %s at load time (not a known system library)" % (program, name))
        print("%s: %s" % (program, ", ".join(imported)))
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
