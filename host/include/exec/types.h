// Basic types of the host platform. Widths follow the platform; pointer-carrying words are pointer-wide.
#pragma once
#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <assert.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#endif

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

// The public headers compile as C as well as C++. Records are named by their tag in both (each
// header declares `typedef struct Node Node;` beside the record); constants of a given width are
// enumerations of that type in C++ and plain enumerations in C.
// Functions C programs call have C linkage.
#ifdef __cplusplus
#define ZARN_C_BEGIN extern "C" {
#define ZARN_C_END }
#else
#define ZARN_C_BEGIN
#define ZARN_C_END
#endif

// Functions defined in a header: C gives each including file its own copy, as C++'s inline does.
#ifdef __cplusplus
#define ZARN_INLINE inline
#else
#define ZARN_INLINE static inline
#endif

// A default argument for C++ callers; C callers pass every argument.
#ifdef __cplusplus
#define ZARN_DEFAULT(value) = value
#else
#define ZARN_DEFAULT(value)
#endif

// Named constants are typed constants in C++ and enumeration constants in C.
#ifdef __cplusplus
#define ZARN_ENUM(type) enum : type
#define ZARN_CONST(type, name, value) inline constexpr type name = value
#else
#define ZARN_ENUM(type) enum
#define ZARN_CONST(type, name, value) enum { name = (value) }
#endif
