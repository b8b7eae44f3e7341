#!/usr/bin/env python3
"""Writes the named character references of the HTML standard as a C++ table.

The names and their characters come from Python's own copy of the
standard's table (html.entities.html5), so nothing is written by hand.
Usage: generate_html_entities.py <output.cpp>
"""
import html.entities
import sys


def cpp_string(text: str) -> str:
    return '"' + ''.join('\\x%02x' % b for b in text.encode('utf-8')) + '"'


def main() -> None:
    entries = sorted(html.entities.html5.items())
    lines = [
        '// Generated from the HTML standard\'s named character references.',
        '#include "core/html/html_entities.h"',
        '',
        'namespace vantrell::html {',
        '',
        'namespace {',
        'constexpr NamedReference kReferences[] = {',
    ]
    for name, chars in entries:
        lines.append('    {%s, %s},' % (cpp_string(name), cpp_string(chars)))
    lines += [
        '};',
        '}  // namespace',
        '',
        'std::span<const NamedReference> named_references() { return kReferences; }',
        '',
        '}  // namespace vantrell::html',
        '',
    ]
    with open(sys.argv[1], 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines))


if __name__ == '__main__':
    main()
