// XHTML well-formedness check: checkXhtml(text) lists the faults of a page
// as {line, column, message}, in the order they stand, going on after each
// fault so that one check shows them all. Lines and columns count from 1.
"use strict";

function checkXhtml(text) {
    text = text.replace(/\r\n?/g, "\n"); // CR LF and CR breaks count as one
    var errors = [];
    var pos = 0, line = 1, lineStart = 0;
    var stack = [];          // open elements: {name, line, column}
    var rootSeen = false, rootClosed = false;

    function where(at) {
        // line and column of offset `at` (at >= lineStart of the current line)
        var l = line, s = lineStart;
        for (var i = pos; i < at; ++i) if (text.charCodeAt(i) === 10) { ++l; s = i + 1; }
        return { line: l, column: at - s + 1 };
    }
    function report(at, message) {
        var w = at < pos ? positionOf(at) : where(at);
        errors.push({ line: w.line, column: w.column, message: message });
    }
    function positionOf(at) {
        var l = 1, s = 0;
        for (var i = 0; i < at; ++i) if (text.charCodeAt(i) === 10) { ++l; s = i + 1; }
        return { line: l, column: at - s + 1 };
    }
    function advance(to) {
        for (var i = pos; i < to && i < text.length; ++i) if (text.charCodeAt(i) === 10) { ++line; lineStart = i + 1; }
        pos = Math.min(to, text.length);
    }
    function isNameStart(c) { return /[A-Za-z_:]/.test(c) || c > "\u007f"; }
    function isNameChar(c) { return /[A-Za-z0-9_:.\-]/.test(c) || c > "\u007f"; }
    function isSpace(c) { return c === " " || c === "\t" || c === "\n" || c === "\r"; }
    function readName(at) {
        if (at >= text.length || !isNameStart(text[at])) return "";
        var end = at + 1;
        while (end < text.length && isNameChar(text[end])) ++end;
        return text.substring(at, end);
    }
    function skipSpace(at) {
        while (at < text.length && isSpace(text[at])) ++at;
        return at;
    }

    // "&" must begin "&name;", "&#digits;" or "&#xhex;".
    function checkReferences(from, to) {
        for (var i = text.indexOf("&", from); i >= 0 && i < to; i = text.indexOf("&", i + 1)) {
            var m = /^&(?:[A-Za-z_:][A-Za-z0-9_:.\-]*|#[0-9]+|#x[0-9A-Fa-f]+);/.exec(text.substring(i, Math.min(to, i + 64)));
            if (!m) report(i, "\"&\" that starts no character reference: write \"&amp;\"");
        }
    }
    function checkText(from, to) {
        var chunk = text.substring(from, to);
        if ((stack.length === 0) && /\S/.test(chunk)) report(from + chunk.search(/\S/), "Text outside the root element");
        var cdataEnd = chunk.indexOf("]]>");
        if (cdataEnd >= 0) report(from + cdataEnd, "\"]]>\" in text: write \"]]&gt;\"");
        checkReferences(from, to);
    }

    // Elements above `index` on the stack were never closed; each is
    // reported where it was opened.
    function closeUntil(index) {
        while (stack.length - 1 > index) {
            var open = stack.pop();
            errors.push({ line: open.line, column: open.column, message: "<" + open.name + "> is not closed" });
        }
    }

    function endTag(at) {
        var name = readName(at + 2);
        var close = text.indexOf(">", at);
        if (!name) { report(at, "End tag without a name"); return close < 0 ? text.length : close + 1; }
        if (close < 0 || /\S/.test(text.substring(at + 2 + name.length, close))) {
            report(at, "End tag </" + name + "> is not closed by \">\"");
            return close < 0 ? text.length : close + 1;
        }
        var index = -1;
        for (var i = stack.length - 1; i >= 0; --i) if (stack[i].name === name) { index = i; break; }
        if (index < 0) {
            report(at, "End tag </" + name + "> has no open element");
        } else {
            closeUntil(index);
            stack.pop();
            if (stack.length === 0) rootClosed = true;
        }
        return close + 1;
    }

    // Attributes from `at` up to the end of the start tag; returns the
    // offset after the tag and whether it closed itself.
    function attributes(at, tagName) {
        var seen = {};
        for (;;) {
            var i = skipSpace(at);
            if (i >= text.length) { report(at, "Start tag <" + tagName + "> is not closed by \">\""); return { end: text.length }; }
            if (text[i] === ">") return { end: i + 1 };
            if (text.startsWith("/>", i)) return { end: i + 2, selfClosed: true };
            if (text[i] === "<") { report(i, "Start tag <" + tagName + "> is not closed by \">\""); return { end: i }; }
            if (i === at) report(i, "Attributes must be separated by white space");
            var name = readName(i);
            if (!name) {
                report(i, "Unexpected \"" + text[i] + "\" in <" + tagName + ">");
                at = i + 1;
                continue;
            }
            if (seen[name]) report(i, "Attribute \"" + name + "\" is given twice");
            seen[name] = true;
            if (name !== name.toLowerCase()) report(i, "Attribute \"" + name + "\" must be lower case in XHTML");
            var j = skipSpace(i + name.length);
            if (text[j] !== "=") { report(i, "Attribute \"" + name + "\" has no value: write " + name + "=\"" + name + "\"");
                at = i + name.length;
                continue;
            }
            j = skipSpace(j + 1);
            var quote = text[j];
            if (quote !== "\"" && quote !== "'") {
                report(j, "Value of \"" + name + "\" must be in quotes");
                while (j < text.length && !isSpace(text[j]) && text[j] !== ">" && !text.startsWith("/>", j)) ++j;
                at = j;
                continue;
            }
            var close = text.indexOf(quote, j + 1);
            if (close < 0) { report(j, "Value of \"" + name + "\" is not closed"); return { end: text.length }; }
            var lt = text.indexOf("<", j + 1);
            if (lt >= 0 && lt < close) report(lt, "\"<\" in the value of \"" + name + "\": write \"&lt;\"");
            checkReferences(j + 1, close);
            at = close + 1;
        }
    }

    function startTag(at) {
        var name = readName(at + 1);
        if (!name) {
            report(at, "\"<\" that starts no tag: write \"&lt;\"");
            return at + 1;
        }
        if (rootClosed && stack.length === 0) report(at, "Second root element <" + name + ">");
        if (name !== name.toLowerCase()) report(at, "Element <" + name + "> must be lower case in XHTML");
        var w = where(at);
        var tag = attributes(at + 1 + name.length, name);
        if (!tag.selfClosed) stack.push({ name: name, line: w.line, column: w.column });
        else if (stack.length === 0) rootClosed = true;
        rootSeen = true;
        return tag.end;
    }

    function markup(at, open, close, what) {
        var end = text.indexOf(close, at + open.length);
        if (end < 0) { report(at, what + " is not closed by \"" + close + "\""); return text.length; }
        if (what === "Comment" && text.substring(at + 4, end).indexOf("--") >= 0)
            report(at, "\"--\" inside a comment");
        return end + close.length;
    }

    function doctype(at) {
        if (rootSeen) report(at, "<!DOCTYPE> after the root element");
        var depth = 0;
        for (var i = at + 2; i < text.length; ++i) {
            if (text[i] === "[") ++depth;
            else if (text[i] === "]") --depth;
            else if (text[i] === ">" && depth <= 0) return i + 1;
        }
        report(at, "<!DOCTYPE> is not closed by \">\"");
        return text.length;
    }

    while (pos < text.length) {
        var lt = text.indexOf("<", pos);
        var textEnd = lt < 0 ? text.length : lt;
        checkText(pos, textEnd);
        advance(textEnd);
        if (lt < 0) break;
        var next;
        if (text.startsWith("<!--", lt)) next = markup(lt, "<!--", "-->", "Comment");
        else if (text.startsWith("<![CDATA[", lt)) next = markup(lt, "<![CDATA[", "]]>", "CDATA section");
        else if (text.startsWith("<!DOCTYPE", lt)) next = doctype(lt);
        else if (text.startsWith("<?", lt)) next = markup(lt, "<?", "?>", "Processing instruction");
        else if (text.startsWith("</", lt)) next = endTag(lt);
        else next = startTag(lt);
        advance(Math.max(next, lt + 1));
    }
    closeUntil(-1);
    if (!rootSeen) report(text.length, "The document has no root element");
    errors.sort(function (a, b) { return a.line - b.line || a.column - b.column; });
    return errors;
}

if (typeof module !== "undefined") module.exports = checkXhtml;
