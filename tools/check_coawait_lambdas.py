#!/usr/bin/env python3
"""Finds temporaries that g++ 12 mishandles inside a co_await expression.

A lambda with captures written inside a co_await expression has its closure
destroyed twice (its captures are released twice), and a braced initializer
list there does not compile or is destroyed early. Both corrupt memory or
break the build; name the value in a local first:

    auto job = [path](SqlConnection &c) { ... };
    co_await db.run(std::move(job));

Exits 1 and lists the places when it finds any.
"""
import pathlib
import re
import sys


def strip(text):
    """Blanks out comments and string/char literals, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(' ' * (j + 1 - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def expression_end(code, start):
    """Index of the ';' (or unmatched closer) that ends the expression."""
    depth = 0
    for i in range(start, len(code)):
        c = code[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                return i
            depth -= 1
        elif c == ';' and depth == 0:
            return i
    return len(code)


LAMBDA = re.compile(r'\[([^\[\]]*)\]\s*(\(|\{|mutable|->)')


def capturing_lambdas(span):
    for m in LAMBDA.finditer(span):
        before = span[:m.start()].rstrip()
        # A subscript follows a name, a call or another subscript.
        if before and (before[-1].isalnum() or before[-1] in '_)]'):
            continue
        if m.group(1).strip():
            yield m.start()


def braced_lists(span):
    for m in re.finditer(r'\{', span):
        before = span[:m.start()].rstrip()
        if re.search(r'(\)|\]|>|\bmutable|\bnoexcept)$', before):
            continue  # a lambda's body
        yield m.start()


def main(roots):
    problems = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in ('.cpp', '.h'):
                continue
            text = path.read_text(encoding='utf-8')
            code = strip(text)
            for m in re.finditer(r'(?<!operator )\bco_await\b', code):
                end = expression_end(code, m.end())
                span = code[m.end():end]
                for offset in capturing_lambdas(span):
                    line = code.count('\n', 0, m.end() + offset) + 1
                    problems.append(f'{path}:{line}: capturing lambda inside co_await; name it first')
                for offset in braced_lists(span):
                    line = code.count('\n', 0, m.end() + offset) + 1
                    problems.append(f'{path}:{line}: braced list inside co_await; name it first')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:] or ['src', 'tests', 'bench']))
