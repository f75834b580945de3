// The x86 assembly highlighter.
#include "AsmLexer.h"

#include "LexScan.h"

using namespace LexScan;
namespace C = TokenColour;

// Colours x86 assembly one line at a time. The constructor hands the base class the style names
// and their default looks. The word lists feed both keywords, which gives them out by number, and
// styleLine, which builds sets from them and looks each word up. styleLine walks the line from
// left to right, judges a token by its first character, finds its end and fills that stretch with
// one style. Nothing carries over from one line to the next.
AsmLexer::AsmLexer(QObject *parent)
    : OwnLexer("x86 Assembly",
               {{Space, "Space", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {Symbol, "Symbol", {}},
                {Identifier, "Identifier", {}},
                {Instruction, "Instruction", C::Navy, FontBold},
                {FpuInstruction, "FPU Instruction", C::Navy, FontBold},
                {Register, "Register", C::Purple},
                {Directive, "Directive", C::Maroon, FontBold},
                {DirectiveOperand, "Directive Operand", C::Maroon},
                {Character, "Character", C::DarkRed},
                {UnterminatedString, "Unterminated String", C::Red},
                {ExtendedInstruction, "Extended Instruction", C::Navy, FontBold}},
               parent) {}

namespace {
// Neighbouring literals are joined with nothing between them, so each line but the last must end
// in a blank: without it "das" and "dec" would become the one word "dasdec".
const char *const asmInstructions =
    "aaa aad aam aas adc add and call cbw cdq clc cld cli cmc cmp cmps cmpsb cmpsd cmpsw cwd cwde daa das "
    "dec div enter hlt idiv imul in inc int into iret iretd ja jae jb jbe jc jcxz je jecxz jg jge jl jle "
    "jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf lds lea leave "
    "les lods lodsb lodsd lodsw loop loope loopne loopnz loopz mov movs movsb movsd movsw movsx movzx mul "
    "neg nop not or out pop popa popad popf popfd push pusha pushad pushf pushfd rcl rcr rep repe repne "
    "repnz repz ret retf rol ror sahf sal sar sbb scas scasb scasd scasw shl shr stc std sti stos stosb "
    "stosd stosw sub test xchg xlat xor bswap bt btc btr bts bsf bsr cmpxchg cpuid rdtsc setz setnz";
const char *const asmFpuInstructions =
    "f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcom fcomp fcompp fcos fdecstp fdiv fdivp fdivr fdivrp "
    "ffree fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub fisubr fld fld1 fldcw "
    "fldl2e fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnop fpatan fprem fptan frndint fsin fsincos fsqrt "
    "fst fstp fstsw fsub fsubp fsubr fsubrp ftst fwait fxch fyl2x";
// Only "st" stands here for the FPU stack: "st(1)" is coloured as a register, a symbol, a number
// and a symbol.
const char *const asmRegisters = "al ah ax eax bl bh bx ebx cl ch cx ecx dl dh dx edx si esi di edi bp ebp sp "
                                 "esp cs ds es fs gs ss st cr0 cr2 cr3 dr0 dr1 dr2 dr3 dr6 dr7";
// Entries may start with a dot or hold "?" because styleLine takes both into a word. The size
// words are here too, so in "dword ptr" the first word is a Directive and the second a
// DirectiveOperand.
const char *const asmDirectives =
    ".386 .386p .486 .486p .586 .586p .686 .686p .8086 .mmx .xmm .model .code .data .data? .stack .const "
    ".radix .list .nolist assume byte db dd df dq dt dw dword end endm endp ends equ extern extrn fword "
    "global include includelib label local macro near far proc public qword section segment struc struct "
    "tbyte times word org align";
// The lookup takes no account of context, so a lone "c" gets this style wherever it stands, not
// just after "proc".
const char *const asmDirectiveOperands = "ptr offset short flat use16 use32 dup seg stdcall c pascal";
const char *const asmExtendedInstructions = "emms movd movq paddb paddw paddd psubb psubw psubd pand por pxor "
                                            "movaps movups addps mulps";
} // namespace

const char *AsmLexer::keywords(int set) const {
    // The order gives the lists their numbers: 1 is the instructions, 4 the directives, 6 the
    // extended instructions. A new list belongs at the end, or the later numbers shift.
    return keywordSet({asmInstructions, asmFpuInstructions, asmRegisters, asmDirectives, asmDirectiveOperands,
                       asmExtendedInstructions},
                      set);
}

int AsmLexer::styleLine(const char *text, int length, int, char *styles) const {
    // The sets are built at the first call and then shared by all lexers of this class.
    static const WordSet instructions(asmInstructions, false);
    static const WordSet fpuInstructions(asmFpuInstructions, false);
    static const WordSet registers(asmRegisters, false);
    static const WordSet directives(asmDirectives, false);
    static const WordSet directiveOperands(asmDirectiveOperands, false);
    static const WordSet extendedInstructions(asmExtendedInstructions, false);
    // "?" has to count as a word character for ".data?" to be found whole; otherwise it would be
    // read as ".data" and a symbol.
    const auto isAsmWordChar = [](unsigned char c) { return isWordChar(c) || c == '@' || c == '$' || c == '?'; };
    const Line line{text, length, styles};
    int i = 0;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (isSpace(c)) {
            style = Space;
        } else if (c == ';') {
            end = line.textEnd();
            style = Comment;
        } else if (c == '"' || c == '\'') {
            while (end < length && line.at(end) != c && line.at(end) != '\r' && line.at(end) != '\n') ++end;
            // The loop also stops at a line break or at the end of the text, so the character
            // there tells a closed literal from an open one. There are no escapes: the other kind
            // of quote is plain text, and a doubled quote ends one literal and starts the next.
            if (line.at(end) == c) {
                ++end;
                style = c == '"' ? String : Character;
            } else {
                style = UnterminatedString;
            }
        } else if (isDigit(c)) {
            // Numbers carry their base as a suffix or prefix: 0FFh, 101b, 0x1F, 1.5.
            while (end < length && (isWordChar(line.at(end)) || (line.at(end) == '.' && isDigit(line.at(end + 1)))))
                ++end;
            style = Number;
        } else if (isAsmWordChar(c) || (c == '.' && isAsmWordChar(line.at(i + 1)))) {
            // A word; one starting with a dot is a directive (.386, .model) or a local label.
            while (end < length && isAsmWordChar(line.at(end))) ++end;
            const int n = end - i;
            // The first list that holds the word wins. Directives come before the test for a dot,
            // so ".model" is a Directive while ".next" falls through to Identifier; the remaining
            // lists hold no dotted words.
            style = directives.contains(text + i, n)             ? Directive
                    : c == '.'                                   ? Identifier
                    : instructions.contains(text + i, n)         ? Instruction
                    : fpuInstructions.contains(text + i, n)      ? FpuInstruction
                    : registers.contains(text + i, n)            ? Register
                    : directiveOperands.contains(text + i, n)    ? DirectiveOperand
                    : extendedInstructions.contains(text + i, n) ? ExtendedInstruction
                                                                 : Identifier;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}
