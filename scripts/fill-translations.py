#!/usr/bin/env python3
"""Fills the Russian .ts file from the English->Russian dictionary (ru.tsv)."""
import sys
import xml.etree.ElementTree as ET


def unescape(text):
    return text.replace('\\r', '\r').replace('\\n', '\n').replace('\\t', '\t')


def element_text(elem):
    """The text of a .ts element; lupdate writes control characters as <byte value="xd"/>."""
    parts = [elem.text or '']
    for child in elem:
        if child.tag == 'byte':
            value = child.get('value')
            parts.append(chr(int(value[1:], 16) if value.startswith('x') else int(value)))
        parts.append(child.tail or '')
    return ''.join(parts)


def set_element_text(elem, text):
    for child in list(elem):
        elem.remove(child)
    pieces = text.split('\r')
    elem.text = pieces[0]
    for piece in pieces[1:]:
        byte = ET.SubElement(elem, 'byte', value='xd')
        byte.tail = piece


def load_dictionary(path):
    general, by_context = {}, {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            parts = line.split('\t')
            if len(parts) < 2:
                continue
            en, ru = unescape(parts[0]), unescape(parts[1])
            if len(parts) > 2 and parts[2]:
                by_context[(parts[2], en)] = ru
            else:
                general[en] = ru
    return general, by_context


def main():
    dictionary, ts_path = sys.argv[1], sys.argv[2]
    general, by_context = load_dictionary(dictionary)
    tree = ET.parse(ts_path)
    missing = []
    for context in tree.getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = element_text(message.find('source'))
            translation = message.find('translation')
            if translation is None:
                translation = ET.SubElement(message, 'translation')
            ru = by_context.get((name, source), general.get(source))
            if ru is None:
                missing.append(f'{name}: {source!r}')
                translation.set('type', 'unfinished')
                continue
            set_element_text(translation, ru)
            translation.attrib.pop('type', None)
    with open(ts_path, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(ET.tostring(tree.getroot(), encoding='unicode'))
        f.write('\n')
    for m in missing:
        print('untranslated:', m)


if __name__ == '__main__':
    main()
