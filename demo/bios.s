| Stand-in BIOS: clears the video chip, shows its own screen with the territory, the calendar and the
| cartridge's title, then enters the cartridge. The board rewrites the word at 0x400 and patches code at
| 0x10c2a-0x10d8f and 0x11b00-0x11c65, so everything here stays below 0x10000.
        .include "board.inc"

        .equ    SPLASH_FRAMES, 150

        .text
        .org    0
        .long   STACK_TOP, BIOS_RESET

        .org    0x400
        .word   0x8002
        jmp     reset.l
        jmp     print.l
        jmp     wait_frame.l
        jmp     clear_fix.l

reset:
        move.w  #0x2700, sr
        lea     STACK_TOP, sp
        move.b  d0, WATCHDOG
        move.b  d0, FIX_BIOS
        move.b  d0, PALETTE_BANK0
        move.w  #0, VIDEO_CONTROL
        move.w  #7, IRQ_ACK
        bsr     clear_vram
        bsr     clear_palettes
        move.w  #0x7fff, PALETTE + 2            | colour 0: white letters with a dark shadow
        move.w  #0x0111, PALETTE + 4
        move.w  #0x0ca4, PALETTE + 32 + 2       | colour 1: amber
        move.w  #0x0111, PALETTE + 32 + 4
        move.w  #0x0113, BACKDROP

        lea     text_name(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 4, d0
        moveq   #1, d1
        bsr     print
        lea     text_territory(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 7, d0
        moveq   #0, d1
        bsr     print
        move.w  BIOS_TERRITORY, d2
        and.w   #3, d2
        lsl.w   #3, d2
        lea     territories(pc), a0
        add.w   d2, a0
        move.w  #FIX_MAP + 32 * 15 + 7, d0
        bsr     print
        bsr     show_calendar

        lea     HEADER_MARK, a1
        lea     text_mark(pc), a2
        moveq   #7, d2
check_mark:
        cmpm.b  (a1)+, (a2)+
        dbne    d2, check_mark
        bne     no_cartridge

        lea     text_cartridge(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 14, d0
        moveq   #0, d1
        bsr     print
        lea     HEADER_TITLE, a0
        move.w  #FIX_MAP + 32 * 4 + 16, d0
        moveq   #1, d1
        bsr     print
        lea     text_press(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 24, d0
        moveq   #0, d1
        bsr     print

        move.w  #SPLASH_FRAMES, d3              | start skips the rest of the wait
splash:
        bsr     wait_frame
        move.b  d0, WATCHDOG
        btst    #0, START_SELECT
        beq.s   enter_game
        dbra    d3, splash
enter_game:
        bsr     clear_fix
        move.b  d0, FIX_GAME
        jmp     GAME_ENTRY

no_cartridge:
        lea     text_none(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 14, d0
        moveq   #1, d1
        bsr     print
halt:
        bsr     wait_frame
        move.b  d0, WATCHDOG
        bra.s   halt

| Prints the text at a0 down the fix map from VRAM word d0, one column to the right per letter.
print:
        movem.l d0-d1/a0, -(sp)
        move.w  d0, VRAM_ADDRESS
        move.w  #32, VRAM_MODULO
        lsl.w   #8, d1
        lsl.w   #4, d1
print_next:
        moveq   #0, d0
        move.b  (a0)+, d0
        beq.s   print_done
        or.w    d1, d0
        move.w  d0, VRAM_DATA
        bra.s   print_next
print_done:
        movem.l (sp)+, d0-d1/a0
        rts

| Returns after the line counter has passed the last line of a frame.
wait_frame:
        move.l  d0, -(sp)
wait_last_line:
        move.w  VIDEO_CONTROL, d0
        lsr.w   #7, d0
        cmp.b   #0xf0, d0
        bne.s   wait_last_line
wait_next_frame:
        move.w  VIDEO_CONTROL, d0
        lsr.w   #7, d0
        cmp.b   #0xf0, d0
        beq.s   wait_next_frame
        move.l  (sp)+, d0
        rts

clear_fix:
        movem.l d0-d1, -(sp)
        move.w  #FIX_MAP, VRAM_ADDRESS
        move.w  #1, VRAM_MODULO
        move.w  #40 * 32 - 1, d1
        moveq   #0x20, d0
clear_fix_word:
        move.w  d0, VRAM_DATA
        dbra    d1, clear_fix_word
        movem.l (sp)+, d0-d1
        rts

| Sprite lists, fix map and sprite control words all start empty.
clear_vram:
        move.w  #1, VRAM_MODULO
        move.w  #0, VRAM_ADDRESS
        move.w  #0x7fff, d1
clear_low:
        move.w  #0, VRAM_DATA
        dbra    d1, clear_low
        move.w  #0x8000, VRAM_ADDRESS
        move.w  #0x0600 - 1, d1
clear_high:
        move.w  #0, VRAM_DATA
        dbra    d1, clear_high
        bra     clear_fix

clear_palettes:
        lea     PALETTE, a0
        move.w  #4096 - 1, d1
clear_colour:
        clr.w   (a0)+
        dbra    d1, clear_colour
        rts

| Reads the calendar's 48 bits, first bit first: seconds, minutes, hours, day, weekday and month, year.
show_calendar:
        move.w  #4, CALENDAR
        moveq   #32 - 1, d2
read_low:
        bsr.s   calendar_bit
        roxr.l  #1, d4
        dbra    d2, read_low
        moveq   #16 - 1, d2
read_high:
        bsr.s   calendar_bit
        roxr.w  #1, d5
        dbra    d2, read_high

        lea     text_date(pc), a0
        move.w  #FIX_MAP + 32 * 4 + 9, d0
        moveq   #0, d1
        bsr     print
        move.w  #FIX_MAP + 32 * 15 + 9, VRAM_ADDRESS
        move.w  d5, d0                          | year
        lsr.w   #8, d0
        bsr     print_bcd
        bsr     print_slash
        move.w  d5, d0                          | month, a plain number
        lsr.w   #4, d0
        and.w   #0x0f, d0
        cmp.w   #10, d0
        blt.s   month_digits
        add.w   #6, d0
month_digits:
        bsr     print_bcd
        bsr     print_slash
        move.l  d4, d0                          | day
        rol.l   #8, d0
        bsr     print_bcd
        move.w  #0x20, VRAM_DATA
        move.l  d4, d0                          | hours
        swap    d0
        bsr     print_bcd
        bsr     print_colon
        move.w  d4, d0                          | minutes
        lsr.w   #8, d0
        bsr     print_bcd
        bsr     print_colon
        move.w  d4, d0                          | seconds
        bra     print_bcd

calendar_bit:
        move.w  #0, CALENDAR
        move.w  SYSTEM_STATUS, d0
        move.w  #2, CALENDAR
        lsl.b   #1, d0                          | bit 7 into X
        rts

| Writes the two BCD digits of the low byte of d0 at the current VRAM address.
print_bcd:
        move.w  d0, -(sp)
        lsr.b   #4, d0
        bsr.s   print_digit
        move.w  (sp)+, d0
print_digit:
        and.w   #0x0f, d0
        add.w   #0x30, d0
        move.w  d0, VRAM_DATA
        rts
print_slash:
        move.w  #0x2f, VRAM_DATA
        rts
print_colon:
        move.w  #0x3a, VRAM_DATA
        rts

territories:
        .ascii  "JAPAN\0\0\0"
        .ascii  "USA\0\0\0\0\0"
        .ascii  "EUROPE\0\0"
        .ascii  "?\0\0\0\0\0\0\0"
text_name:      .asciz  "VORN STAND-IN BIOS"
text_territory: .asciz  "TERRITORY"
text_date:      .asciz  "CALENDAR"
text_cartridge: .asciz  "CARTRIDGE"
text_none:      .asciz  "NO CARTRIDGE"
text_press:     .asciz  "PRESS START"
text_mark:      .ascii  "NEO-GEO\0"
        .even
