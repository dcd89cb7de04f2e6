#!/usr/bin/env python3
"""Finds coroutines that take a parameter by const reference.

A coroutine's frame keeps the reference, not the value: once the coroutine
first suspends, the caller's temporary (a QStringLiteral, a row built in the
call) is gone, and reading the parameter after a co_await reads freed memory.
Every function returning a QCoro::Task, every lambda declared to return one
and every function type returning one takes its parameters by value:

    QCoro::Task<> put(QString table, Row row);

A plain `T &` stays allowed: it names an object that outlives the call (a
store, a connection), which the caller has to keep alive anyway.

Exits 1 and lists the places when it finds any.
"""
import pathlib
import re
import sys

from check_coawait_lambdas import strip

TASK = re.compile(r'\bQCoro::Task\s*<')
# What may stand between the task type and its parameter list: the
# function's (qualified) name, or nothing for a function type.
NAME = re.compile(r'\s*(?:[A-Za-z_]\w*\s*::\s*)*(?:operator\s*\(\s*\)|~?[A-Za-z_]\w*)?\s*\(')
# A trailing return type, of a lambda or of a function declared with auto:
# "(params) [mutable] [const] [noexcept] -> QCoro::Task".
TRAILING = re.compile(r'\)\s*(?:(?:mutable|const|noexcept|override)\s*)*->\s*QCoro::Task\s*<')
CONST_REF = re.compile(r'\bconst\b[^&]*[^&]&(?!&)|\bconst\b\s*&(?!&)')


def matching(code, start, opener, closer):
    """Index just past the closer that matches the opener at code[start]."""
    depth = 0
    for i in range(start, len(code)):
        if code[i] == opener:
            depth += 1
        elif code[i] == closer:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(code)


def opening(code, end):
    """Index of the '(' that matches the ')' at code[end]."""
    depth = 0
    for i in range(end, -1, -1):
        if code[i] == ')':
            depth += 1
        elif code[i] == '(':
            depth -= 1
            if depth == 0:
                return i
    return 0


def parameters(text):
    """The top-level comma-separated pieces of a parameter list."""
    pieces, depth, current = [], 0, []
    for c in text:
        if c in '([{<':
            depth += 1
        elif c in ')]}>':
            depth -= 1
        if c == ',' and depth == 0:
            pieces.append(''.join(current))
            current = []
        else:
            current.append(c)
    pieces.append(''.join(current))
    return [p.strip() for p in pieces if p.strip()]


def by_const_reference(params):
    for param in parameters(params):
        declared = param.split('=', 1)[0]
        # Only the parameter's own type counts, not a template argument.
        top, depth = [], 0
        for c in declared:
            if c in '<([':
                depth += 1
            elif c in '>)]':
                depth -= 1
            elif depth == 0:
                top.append(c)
        if CONST_REF.search(''.join(top)):
            yield param


def parameter_lists(code):
    """(offset, parameter text) of every task-returning declarator."""
    for m in TASK.finditer(code):
        after = matching(code, m.end() - 1, '<', '>')
        name = NAME.match(code, after)
        if name:
            start = name.end() - 1
            yield start, code[start + 1:matching(code, start, '(', ')') - 1]
    for m in TRAILING.finditer(code):
        start = opening(code, m.start())
        yield start, code[start + 1:m.start()]


def findings(path):
    """(line, parameter) of every parameter by const reference in one file."""
    code = strip(path.read_text(encoding='utf-8'))
    for offset, params in parameter_lists(code):
        for param in by_const_reference(params):
            at = offset + 1 + params.find(param)
            yield code.count('\n', 0, at) + 1, param


def self_test(sample):
    """Checks the lint on a sample whose flagged lines end in "// flagged"."""
    path = pathlib.Path(sample)
    lines = path.read_text(encoding='utf-8').splitlines()
    expected = {i + 1 for i, text in enumerate(lines) if text.rstrip().endswith('// flagged')}
    found = {line for line, _ in findings(path)}
    for line in sorted(expected - found):
        print(f'{path}:{line}: not flagged')
    for line in sorted(found - expected):
        print(f'{path}:{line}: flagged by mistake')
    return 0 if expected == found and expected else 1


def main(roots):
    problems = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in ('.cpp', '.h'):
                continue
            for line, param in findings(path):
                problems.append(f'{path}:{line}: coroutine parameter "{param}" by const reference; '
                                'take it by value')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    if sys.argv[1:2] == ['--self-test']:
        sys.exit(self_test(sys.argv[2]))
    sys.exit(main(sys.argv[1:] or ['src', 'tests', 'bench']))
