#!/usr/bin/env python3
"""Reads the ELF files of the programs a user starts and fails, naming the program and the
protection, when one of these is missing:
  PIE             an executable of type DYN whose dynamic flags say PIE (its code's address is random)
  full RELRO      a GNU_RELRO segment and binding at start (BIND_NOW, or the NOW flag)
  NX stack        a GNU_STACK segment that is not executable
  stack protector an import of __stack_chk_fail
  FORTIFY         an import of a checked C library call (__memcpy_chk, __snprintf_chk, ...)
  stack clash     every unit compiled with -fstack-clash-protection
  CET (x86-64)    the linked IBT and SHSTK marking (the kernel enforces the protection only in a marked
                  program), and every unit compiled with -fcf-protection=full
A link keeps the CET marking only when every input has it: one unmarked input (Debian 12's C library
start files) leaves the program unmarked. Such a program is reported as lacking CET in force, and
the check does not fail on that while every unit it can read was compiled with the protection; a
marking without IBT or SHSTK, or a unit compiled without -fcf-protection, fails it.
Stack clash and the units' CET flags are read from the compile records GCC keeps in the debug
information (DW_AT_producer): a program without them, or built by a compiler that does not record
its options, is reported as not checked for those, and the check does not fail on that.

Usage: check-hardening.py [--skip NAME=REASON]... [--ignore-units OPTION=REASON]... PROGRAM...
  --skip fortify="why"  leaves a protection out, printing the reason (the sanitizer builds, whose
                        run-time libraries check those calls themselves). NAME is one of: pie,
                        relro, nx-stack, stack-protector, fortify, stack-clash, cet.
  --ignore-units -fno-rtti="why"  leaves out the compile records of units built with that option: the
                        toolchain's own objects a sanitizer links into every program.
Exit status 1 when a protection is missing, 2 when a file cannot be read as a 64-bit ELF program.
"""
import argparse
import mmap
import os
import struct
import sys
import zlib

PROTECTIONS = {
    "pie": "PIE",
    "relro": "full RELRO",
    "nx-stack": "NX stack",
    "stack-protector": "stack protector",
    "fortify": "FORTIFY",
    "stack-clash": "stack clash protection",
    "cet": "CET (IBT and SHSTK)",
}

ET_DYN = 3
EM_X86_64 = 62
PT_DYNAMIC, PT_INTERP = 2, 3
PT_GNU_STACK, PT_GNU_RELRO = 0x6474E551, 0x6474E552
PF_X = 1
DT_NULL, DT_BIND_NOW, DT_FLAGS, DT_FLAGS_1 = 0, 24, 30, 0x6FFFFFFB
DF_BIND_NOW, DF_1_NOW, DF_1_PIE = 0x8, 0x1, 0x08000000
SHT_DYNSYM, SHT_NOTE = 11, 7
SHF_COMPRESSED = 0x800
NT_GNU_PROPERTY_TYPE_0 = 5
GNU_PROPERTY_X86_FEATURE_1_AND = 0xC0000002
X86_FEATURE_IBT, X86_FEATURE_SHSTK = 1, 2


class NotAnElf(Exception):
    pass


class Elf:
    """The parts of a 64-bit little-endian ELF file the check reads."""

    def __init__(self, data):
        if data[:4] != b"\x7fELF":
            raise NotAnElf("not an ELF file")
        if data[4] != 2 or data[5] != 1:
            raise NotAnElf("not a 64-bit little-endian ELF file")
        self.data = data
        (self.type, self.machine, _, _, phoff, shoff, _, _, phentsize, phnum, shentsize, shnum,
         shstrndx) = struct.unpack_from("<HHIQQQIHHHHHH", data, 16)
        self.segments = [struct.unpack_from("<IIQQQQQQ", data, phoff + i * phentsize) for i in range(phnum)]
        self.sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
        names = self.sections[shstrndx] if shnum else None
        self.section_names = [self._string(names[4], s[0]) if names else "" for s in self.sections]

    def _string(self, offset, index):
        end = self.data.find(b"\0", offset + index)
        return self.data[offset + index:end].decode("utf-8", "replace")

    def segment(self, kind):
        return next((s for s in self.segments if s[0] == kind), None)

    def dynamic(self):
        """The dynamic section's entries, tag to value (the last of a tag)."""
        entries = {}
        segment = self.segment(PT_DYNAMIC)
        if segment:
            offset, size = segment[2], segment[5]
            for at in range(offset, offset + size, 16):
                tag, value = struct.unpack_from("<qQ", self.data, at)
                if tag == DT_NULL:
                    break
                entries[tag] = value
        return entries

    def section(self, name):
        """The bytes of the named section, uncompressed, or None."""
        for header, found in zip(self.sections, self.section_names):
            if found == name:
                body = self.data[header[4]:header[4] + header[5]]
                if header[2] & SHF_COMPRESSED:
                    kind, _, size, _ = struct.unpack_from("<IIQQ", body)
                    if kind != 1:
                        return None  # a compression other than zlib: not read
                    body = zlib.decompress(body[24:])[:size]
                return bytes(body)
        return None

    def imports(self):
        """Names of the undefined dynamic symbols."""
        names = set()
        for header in self.sections:
            if header[1] != SHT_DYNSYM:
                continue
            strings = self.sections[header[6]][4]
            for at in range(header[4], header[4] + header[5], header[9] or 24):
                name, _, _, shndx = struct.unpack_from("<IBBH", self.data, at)
                if shndx == 0 and name:
                    names.add(self._string(strings, name))
        return names

    def x86_features(self):
        """The x86 feature bits of the GNU property note, or None without one."""
        for header in self.sections:
            if header[1] != SHT_NOTE:
                continue
            at, end = header[4], header[4] + header[5]
            while at + 12 <= end:
                namesz, descsz, kind = struct.unpack_from("<III", self.data, at)
                name_end = at + 12 + namesz
                desc = name_end + (-name_end % 8 if kind == NT_GNU_PROPERTY_TYPE_0 else -name_end % 4)
                if kind == NT_GNU_PROPERTY_TYPE_0 and self.data[at + 12:name_end] == b"GNU\0":
                    prop = desc
                    while prop + 8 <= desc + descsz:
                        pr_type, pr_size = struct.unpack_from("<II", self.data, prop)
                        if pr_type == GNU_PROPERTY_X86_FEATURE_1_AND and pr_size >= 4:
                            return struct.unpack_from("<I", self.data, prop + 8)[0]
                        prop += 8 + pr_size + (-(8 + pr_size) % 8)
                at = desc + descsz + (-(desc + descsz) % 4)
        return None

    def producers(self):
        """The compile records (DW_AT_producer) kept in the debug strings: the GNU compilers' and
        the number of others' (which do not record the options)."""
        strings = self.section(".debug_str") or b""
        # A program's debug strings run to tens of megabytes, a few hundred of them records: each
        # record is found where its words are, not among every string split out.
        gnu, others = set(), set()
        for words in (b"GNU C", b"clang version"):
            at = strings.find(words)
            while at >= 0:
                begin = strings.rfind(b"\0", 0, at) + 1
                end = strings.find(b"\0", at)
                end = len(strings) if end < 0 else end
                text = strings[begin:end]
                if text.startswith(b"GNU C"):
                    gnu.add(text.decode("utf-8", "replace"))
                elif b"clang version" in text:
                    others.add(text.decode("utf-8", "replace"))
                at = strings.find(words, end)
        return gnu, others


def last_option(producer, family):
    """The last option of the producer's command line that FAMILY accepts (or None)."""
    found = None
    for option in producer.split(" "):
        if family(option):
            found = option
    return found


def stack_protected(option):
    return option.startswith("-fstack-protector") or option.startswith("-fno-stack-protector")


def compile_gaps(producers, x86):
    """Protections some unit was compiled without: name to an example of that unit's record."""
    gaps = {}
    for producer in sorted(producers):
        clash = last_option(producer, lambda o: o in ("-fstack-clash-protection", "-fno-stack-clash-protection"))
        if clash != "-fstack-clash-protection":
            gaps.setdefault("stack-clash", producer)
        if last_option(producer, stack_protected) not in ("-fstack-protector-strong", "-fstack-protector-all"):
            gaps.setdefault("stack-protector", producer)
        if x86:
            cf = last_option(producer, lambda o: o.startswith("-fcf-protection"))
            if cf not in ("-fcf-protection", "-fcf-protection=full"):
                gaps.setdefault("cet", producer)
    return gaps


def check(path, skip, ignored=()):
    """Prints what the program has and lacks; returns the names of the protections it lacks."""
    name = os.path.basename(path)
    with open(path, "rb") as handle:
        if os.fstat(handle.fileno()).st_size < 64:
            print(f"check-hardening: {name}: cannot read it: too short for an ELF file", file=sys.stderr)
            return None
        data = mmap.mmap(handle.fileno(), 0, access=mmap.ACCESS_READ)
    try:
        elf = Elf(data)
        missing = {}
        dynamic = elf.dynamic()
        flags, flags_1 = dynamic.get(DT_FLAGS, 0), dynamic.get(DT_FLAGS_1, 0)
        if elf.type != ET_DYN or not flags_1 & DF_1_PIE or not elf.segment(PT_INTERP):
            missing["pie"] = "not a position-independent executable (type %s%s)" % (
                "DYN" if elf.type == ET_DYN else "EXEC" if elf.type == 2 else elf.type,
                ", no PIE flag" if elf.type == ET_DYN and not flags_1 & DF_1_PIE else "")
        if not elf.segment(PT_GNU_RELRO):
            missing["relro"] = "no GNU_RELRO segment (linked without -z relro)"
        elif not (DT_BIND_NOW in dynamic or flags & DF_BIND_NOW or flags_1 & DF_1_NOW):
            missing["relro"] = "partial RELRO only: not bound at start (linked without -z now)"
        stack = elf.segment(PT_GNU_STACK)
        if not stack or stack[1] & PF_X:
            missing["nx-stack"] = "executable stack" if stack else "no GNU_STACK segment (the stack may be executable)"
        imports = elf.imports()
        if "__stack_chk_fail" not in imports:
            missing["stack-protector"] = "no __stack_chk_fail import (compiled without -fstack-protector-strong)"
        if not any(i.startswith("__") and i.endswith("_chk") for i in imports):
            missing["fortify"] = "no checked call imported (no *_chk: compiled without _FORTIFY_SOURCE, or without optimisation)"
        x86 = elf.machine == EM_X86_64
        gnu, others = elf.producers()
        gnu = {p for p in gnu if not any(option in p.split(" ") for option in ignored)}
        gaps = compile_gaps(gnu, x86)
        unchecked, absent, remarks = {}, {}, []
        if not gnu:
            unchecked["stack-clash"] = "no compile records (%s)" % (
                "a compiler that does not record its options" if others else "no debug information")
        elif others:
            remarks.append("%d unit(s) from a compiler that does not record its options: their stack clash "
                           "and CET compile flags not checked" % len(others))
        if "stack-clash" in gaps:
            missing["stack-clash"] = "a unit compiled without -fstack-clash-protection: " + gaps["stack-clash"]
        if "stack-protector" in gaps and "stack-protector" not in missing:
            missing["stack-protector"] = "a unit compiled without -fstack-protector-strong: " + gaps["stack-protector"]
        features = elf.x86_features() if x86 else None
        want = X86_FEATURE_IBT | X86_FEATURE_SHSTK
        if x86 and (features or 0) & want != want:
            if features is not None:
                missing["cet"] = "the CET marking lacks %s" % " and ".join(
                    n for bit, n in ((X86_FEATURE_IBT, "IBT"), (X86_FEATURE_SHSTK, "SHSTK")) if not features & bit)
            elif "cet" in gaps:
                missing["cet"] = "a unit compiled without -fcf-protection=full: " + gaps["cet"]
            else:
                absent["cet"] = "the program carries no IBT/SHSTK marking, so the kernel does not enforce it (%s)" % (
                    "its units are compiled with -fcf-protection; the link drops the marking when an input, "
                    "such as the C library's start files, is unmarked" if gnu
                    else "its units' compile flags not checked: " + unchecked["stack-clash"])
    except (NotAnElf, struct.error, IndexError, zlib.error) as error:
        print(f"check-hardening: {name}: cannot read it: {error}", file=sys.stderr)
        return None
    finally:
        data.close()
    lacking = [key for key in PROTECTIONS if key in missing and key not in skip]
    for key in lacking:
        print(f"check-hardening: {name} lacks {PROTECTIONS[key]}: {missing[key]}")
    for key, reason in unchecked.items():
        if key not in skip and key not in missing:
            print(f"check-hardening: {name}: {PROTECTIONS[key]} not checked: {reason}")
    for key, reason in absent.items():
        if key not in skip:
            print(f"check-hardening: {name}: {PROTECTIONS[key]} not in force: {reason}")
    for remark in remarks:
        print(f"check-hardening: {name}: {remark}")
    if not lacking:
        kept = [PROTECTIONS[key] for key in PROTECTIONS
                if key not in skip and key not in unchecked and key not in absent and (x86 or key != "cet")]
        print(f"check-hardening: {name} has {', '.join(kept)}")
    return lacking


def main():
    parser = argparse.ArgumentParser(description="Fails when a program lacks a hardening protection.")
    parser.add_argument("--skip", action="append", default=[], metavar="NAME=REASON")
    parser.add_argument("--ignore-units", action="append", default=[], metavar="OPTION=REASON",
                        help="leave out the compile records of units built with OPTION (not the project's)")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    skip = {}
    for item in args.skip:
        key, _, reason = item.partition("=")
        if key not in PROTECTIONS or not reason:
            parser.error(f"--skip {item}: NAME=REASON with NAME one of {', '.join(PROTECTIONS)}")
        skip[key] = reason
    for key, reason in skip.items():
        print(f"check-hardening: {PROTECTIONS[key]} not checked: {reason}")
    ignored = {}
    for item in args.ignore_units:
        option, _, reason = item.partition("=")
        if not option.startswith("-") or not reason:
            parser.error(f"--ignore-units {item}: OPTION=REASON")
        ignored[option] = reason
        print(f"check-hardening: units compiled with {option} not judged by their compile records: {reason}")
    status = 0
    for path in args.programs:
        if not os.path.isfile(path):
            print(f"check-hardening: {path}: no such program (build it first)", file=sys.stderr)
            status = 2
            continue
        lacking = check(path, skip, tuple(ignored))
        if lacking is None:
            status = 2
        elif lacking and status == 0:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
