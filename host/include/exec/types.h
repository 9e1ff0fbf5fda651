// Basic types of the host platform. Widths follow the platform; pointer-carrying words are pointer-wide.
#pragma once
#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t UWORD;
typedef int16_t WORD;
typedef uint8_t UBYTE;
typedef int8_t BYTE;
typedef uint64_t UQUAD;
typedef int64_t QUAD;
typedef int16_t BOOL;
typedef uintptr_t IPTR;   // unsigned word that may carry a pointer
typedef intptr_t SIPTR;   // signed word that may carry a pointer
typedef void* APTR;
typedef const void* CONST_APTR;
typedef char* STRPTR;
typedef const char* CONST_STRPTR;
typedef char TEXT;
typedef IPTR BPTR;        // BCPL pointer; the identity on this host (see BADDR/MKBADDR)
typedef IPTR BSTR;

#define BADDR(x) ((APTR)(x))
#define MKBADDR(x) ((BPTR)(x))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif
