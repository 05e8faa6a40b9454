| The demonstration cartridge: a title on the fix layer, a scrolling strip of chained ground sprites, an
| animated ship steered with the stick, animated gems and stars, zooming orbs, a program bank switched every
| 128 frames, sounds on the buttons and a count of the runs in backup RAM. Assembled with RASTER=1 it also
| changes the backdrop colour from a raster interrupt halfway down the screen.
        .include "board.inc"

        .equ    FRAME,          0x100000        | work RAM: frame counter (word)
        .equ    VBLANK_SEEN,    0x100002        | byte, set by the vertical blank
        .equ    PAD_HELD,       0x100003        | byte, last frame's buttons
        .equ    SHIP_X,         0x100004
        .equ    SHIP_Y,         0x100006
        .equ    BANK,           0x100008

        .equ    SRAM_MAGIC,     BACKUP_RAM      | 'VN' once the counter is set up
        .equ    SRAM_RUNS,      BACKUP_RAM + 2  | runs so far, four BCD digits

        .equ    GROUND_FIRST,   1               | 23 chained sprites
        .equ    GROUND_COUNT,   23
        .equ    GROUND_TOP,     176             | first screen line of the ground strip
        .equ    STAR_FIRST,     24
        .equ    STAR_COUNT,     6
        .equ    GEM_FIRST,      31
        .equ    GEM_COUNT,      4
        .equ    ORB_FIRST,      40
        .equ    ORB_COUNT,      3
        .equ    SHIP_SPRITE,    60

        .equ    TILE_GROUND,    1               | crest and earth, two variants: 1, 2 and 3, 4
        .equ    TILE_SHIP,      8               | four frames
        .equ    TILE_GEM,       12              | four frames
        .equ    TILE_ORB,       16
        .equ    TILE_STAR,      24              | eight frames
        .equ    ANIMATE_4,      0x0004
        .equ    ANIMATE_8,      0x0008

| Colours 0 and 1 are the fix layer's; the sprites' start at 17, clear of the 16 that the fix layer reaches.
        .equ    COLOUR_GROUND,  17
        .equ    COLOUR_SHIP,    18
        .equ    COLOUR_GEM,     19
        .equ    COLOUR_ORB,     20
        .equ    COLOUR_STAR,    21

        .equ    SOUND_TUNE,     1
        .equ    SOUND_DRUM,     2
        .equ    SOUND_HAT,      3
        .equ    SOUND_CHIME,    4

        .equ    SKY_TOP,        0x0247
        .equ    SKY_LOW,        0x036a          | below the raster split
        .equ    RASTER_LINE,    134             | raster line of the split: screen line 112
        .equ    ANIMATION_SPEED, 5

        .text
        .org    0
        .long   STACK_TOP, BIOS_RESET
        .rept   23
        .long   ignore_exception
        .endr
        .long   vertical_blank                  | level 1
        .long   raster_line                     | level 2
        .rept   37
        .long   ignore_exception
        .endr

        .org    HEADER_MARK
        .ascii  "NEO-GEO\0"
        .org    HEADER_TITLE
        .asciz  "VORN DEMO"
        .org    GAME_ENTRY
        jmp     start.l

ignore_exception:
        rte

vertical_blank:
        move.w  #4, IRQ_ACK
        move.b  d0, WATCHDOG
        st      VBLANK_SEEN
        .if     RASTER
        move.w  #SKY_TOP, BACKDROP
        .endif
        rte

raster_line:
        move.w  #2, IRQ_ACK
        move.w  #SKY_LOW, BACKDROP
        rte

start:
        move.w  #0x2700, sr
        lea     STACK_TOP, sp
        lea     FRAME, a0
        move.w  #0x100 / 4 - 1, d0
clear_variables:
        clr.l   (a0)+
        dbra    d0, clear_variables
        move.w  #80, SHIP_X
        move.w  #120, SHIP_Y

        lea     palettes(pc), a0
        lea     PALETTE, a1
        moveq   #2 * 16 - 1, d0
copy_fix_palettes:
        move.w  (a0)+, (a1)+
        dbra    d0, copy_fix_palettes
        lea     PALETTE + COLOUR_GROUND * 32, a1
        move.w  #5 * 16 - 1, d0
copy_sprite_palettes:
        move.w  (a0)+, (a1)+
        dbra    d0, copy_sprite_palettes
        move.w  #SKY_TOP, BACKDROP

        jsr     BIOS_CLEAR_FIX
        bsr     draw_texts
        bsr     count_run
        bsr     place_sprites
        bsr     show_bank

        move.b  #SOUND_TUNE, SOUND_COMMAND
        .if     RASTER
        move.w  #0, RASTER_HIGH
        move.w  #RASTER_LINE * 384 - 3, RASTER_LOW
        move.w  #(ANIMATION_SPEED << 8) + 0x50, VIDEO_CONTROL
        .else
        move.w  #ANIMATION_SPEED << 8, VIDEO_CONTROL
        .endif
        move.w  #6, IRQ_ACK
        move.w  #0x2000, sr

main_loop:
        clr.b   VBLANK_SEEN
wait_vblank:
        tst.b   VBLANK_SEEN
        beq.s   wait_vblank
        addq.w  #1, FRAME
        bsr     steer_ship
        bsr     move_ground
        bsr     move_gems
        bsr     zoom_orbs
        move.w  FRAME, d0
        and.w   #127, d0
        bne.s   main_loop
        eor.w   #1, BANK
        bsr     show_bank
        bra.s   main_loop

| ---- fix layer
draw_texts:
        lea     text_title(pc), a0
        move.w  #FIX_MAP + 32 * 11 + 4, d0
        bsr     print_big
        lea     text_subtitle(pc), a0
        move.w  #FIX_MAP + 32 * 9 + 7, d0
        moveq   #1, d1
        jsr     BIOS_PRINT
        lea     text_help(pc), a0
        move.w  #FIX_MAP + 32 * 6 + 9, d0
        moveq   #0, d1
        jsr     BIOS_PRINT
        lea     text_buttons(pc), a0
        move.w  #FIX_MAP + 32 * 5 + 26, d0
        jsr     BIOS_PRINT
        lea     text_runs(pc), a0
        move.w  #FIX_MAP + 32 * 2 + 28, d0
        jsr     BIOS_PRINT
        rts

| Double-size letters: tiles 0x100 + 4k onwards, k counting A to Z then 0 to 9, two columns of two rows.
print_big:
        moveq   #0, d1
        move.b  (a0)+, d1
        beq.s   print_big_done
        cmp.b   #0x20, d1
        beq.s   print_big_space
        sub.b   #0x41, d1
        bcc.s   print_big_letter
        add.b   #0x41 - 0x30 + 26, d1
print_big_letter:
        lsl.w   #2, d1
        add.w   #0x100, d1
        move.w  #1, VRAM_MODULO
        move.w  d0, VRAM_ADDRESS
        move.w  d1, VRAM_DATA
        addq.w  #1, d1
        move.w  d1, VRAM_DATA
        addq.w  #1, d1
        move.w  d0, d2
        add.w   #32, d2
        move.w  d2, VRAM_ADDRESS
        move.w  d1, VRAM_DATA
        addq.w  #1, d1
        move.w  d1, VRAM_DATA
print_big_space:
        add.w   #64, d0
        bra.s   print_big
print_big_done:
        rts

| ---- backup RAM: one more run, shown as four digits
count_run:
        move.b  d0, SRAM_UNLOCK
        cmp.w   #0x564e, SRAM_MAGIC
        beq.s   count_known
        move.w  #0x564e, SRAM_MAGIC
        clr.w   SRAM_RUNS
count_known:
        move.w  SRAM_RUNS, d0
        moveq   #1, d1
        move.w  #0, ccr
        abcd    d1, d0
        ror.w   #8, d0
        moveq   #0, d1
        abcd    d1, d0
        ror.w   #8, d0
        move.w  d0, SRAM_RUNS
        move.b  d0, SRAM_LOCK
        move.w  #FIX_MAP + 32 * 7 + 28, VRAM_ADDRESS
        move.w  #32, VRAM_MODULO
        moveq   #3, d2
runs_digit:
        rol.w   #4, d0
        move.w  d0, d1
        and.w   #0x0f, d1
        add.w   #0x30, d1
        move.w  d1, VRAM_DATA
        dbra    d2, runs_digit
        rts

| ---- program bank: its first bytes are a text, then a palette for the orbs
show_bank:
        move.w  BANK, d0
        move.w  d0, PROGRAM_BANK
        lea     BANK_WINDOW, a0
        move.w  #FIX_MAP + 32 * 14 + 28, d0
        moveq   #1, d1
        jsr     BIOS_PRINT
        lea     BANK_WINDOW + 0x40, a0
        lea     PALETTE + COLOUR_ORB * 32, a1
        moveq   #15, d0
copy_bank_palette:
        move.w  (a0)+, (a1)+
        dbra    d0, copy_bank_palette
        rts

| ---- sprites
| Writes the zoom word d1, y word d2 and x word d3 of sprite d0.
set_sprite:
        move.w  #0x200, VRAM_MODULO
        move.w  d0, d4
        add.w   #0x8000, d4
        move.w  d4, VRAM_ADDRESS
        move.w  d1, VRAM_DATA
        move.w  d2, VRAM_DATA
        move.w  d3, VRAM_DATA
        rts

| Points the VRAM at the tile list of sprite d0.
tile_list:
        move.w  #1, VRAM_MODULO
        move.w  d0, d4
        lsl.w   #6, d4
        move.w  d4, VRAM_ADDRESS
        rts

| y word of a sprite whose top is screen line d2 and whose height is d5 tiles.
y_word:
        neg.w   d2
        and.w   #0x1ff, d2
        lsl.w   #7, d2
        or.w    d5, d2
        rts

x_word:
        and.w   #0x1ff, d3
        lsl.w   #7, d3
        rts

place_sprites:
        moveq   #GROUND_FIRST, d0
        move.w  #0x0fff, d1
        move.w  #GROUND_TOP, d2
        moveq   #4, d5
        bsr     y_word
        moveq   #0, d3
        bsr     set_sprite
        moveq   #GROUND_COUNT - 2, d6
        move.w  #0x40, d2
chain_ground:
        addq.w  #1, d0
        bsr     set_sprite
        dbra    d6, chain_ground

        lea     star_places(pc), a1
        moveq   #STAR_FIRST, d0
        moveq   #STAR_COUNT - 1, d6
place_star:
        bsr     tile_list
        move.w  #TILE_STAR, VRAM_DATA
        move.w  #(COLOUR_STAR << 8) + ANIMATE_8, VRAM_DATA
        move.w  #0x0fff, d1
        move.w  (a1)+, d3
        bsr     x_word
        move.w  (a1)+, d2
        moveq   #1, d5
        bsr     y_word
        bsr     set_sprite
        addq.w  #1, d0
        dbra    d6, place_star

        moveq   #GEM_FIRST, d0
        moveq   #GEM_COUNT - 1, d6
place_gem:
        bsr     tile_list
        move.w  #TILE_GEM, VRAM_DATA
        move.w  #(COLOUR_GEM << 8) + ANIMATE_4, VRAM_DATA
        addq.w  #1, d0
        dbra    d6, place_gem

        moveq   #ORB_FIRST, d0
        moveq   #ORB_COUNT - 1, d6
place_orb:
        bsr     tile_list
        move.w  #TILE_ORB, VRAM_DATA
        move.w  #COLOUR_ORB << 8, VRAM_DATA
        addq.w  #1, d0
        dbra    d6, place_orb

        moveq   #SHIP_SPRITE, d0
        bsr     tile_list
        move.w  #TILE_SHIP, VRAM_DATA
        move.w  #(COLOUR_SHIP << 8) + ANIMATE_4, VRAM_DATA
        bra     steer_ship

| The stick moves the ship two pixels a frame; A, B and C newly pressed play the drum, the chime, the hat.
steer_ship:
        move.b  P1_INPUT, d0
        not.b   d0
        move.w  SHIP_X, d3
        move.w  SHIP_Y, d2
        btst    #0, d0
        beq.s   not_up
        subq.w  #2, d2
not_up:
        btst    #1, d0
        beq.s   not_down
        addq.w  #2, d2
not_down:
        btst    #2, d0
        beq.s   not_left
        subq.w  #2, d3
not_left:
        btst    #3, d0
        beq.s   not_right
        addq.w  #2, d3
not_right:
        cmp.w   #16, d2
        bge.s   y_low_ok
        moveq   #16, d2
y_low_ok:
        cmp.w   #224, d2
        ble.s   y_high_ok
        move.w  #224, d2
y_high_ok:
        cmp.w   #8, d3
        bge.s   x_low_ok
        moveq   #8, d3
x_low_ok:
        cmp.w   #296, d3
        ble.s   x_high_ok
        move.w  #296, d3
x_high_ok:
        move.w  d3, SHIP_X
        move.w  d2, SHIP_Y

        move.b  PAD_HELD, d1
        move.b  d0, PAD_HELD
        not.b   d1
        and.b   d0, d1
        btst    #4, d1
        beq.s   no_drum
        move.b  #SOUND_DRUM, SOUND_COMMAND
no_drum:
        btst    #5, d1
        beq.s   no_chime
        move.b  #SOUND_CHIME, SOUND_COMMAND
no_chime:
        btst    #6, d1
        beq.s   no_hat
        move.b  #SOUND_HAT, SOUND_COMMAND
no_hat:
        moveq   #SHIP_SPRITE, d0
        move.w  #0x0fff, d1
        moveq   #1, d5
        bsr     y_word
        bsr     x_word
        bra     set_sprite

| The ground scrolls left a pixel a frame. Its two column kinds repeat every 32 pixels, but a sprite can start
| no further left than -15, so after 16 pixels the head moves back and the columns change kind.
move_ground:
        move.w  FRAME, d7
        and.w   #31, d7
        moveq   #0, d6                          | kind of the first column
        cmp.w   #16, d7
        blt.s   first_half
        sub.w   #16, d7
        moveq   #1, d6
first_half:
        moveq   #GROUND_FIRST, d0
        move.w  #0x0fff, d1
        move.w  #GROUND_TOP, d2
        moveq   #4, d5
        bsr     y_word
        move.w  d7, d3
        neg.w   d3
        bsr     x_word
        bsr     set_sprite
        moveq   #GROUND_COUNT - 1, d7
ground_column:
        bsr     tile_list
        move.w  d6, d1
        add.w   d1, d1
        addq.w  #TILE_GROUND, d1
        move.w  d1, VRAM_DATA
        move.w  #COLOUR_GROUND << 8, VRAM_DATA
        addq.w  #1, d1
        moveq   #2, d5
ground_fill:
        move.w  d1, VRAM_DATA
        move.w  #COLOUR_GROUND << 8, VRAM_DATA
        dbra    d5, ground_fill
        eor.w   #1, d6
        addq.w  #1, d0
        dbra    d7, ground_column
        rts

| Gems float on two sine waves.
move_gems:
        lea     sine(pc), a1
        moveq   #GEM_FIRST, d0
        moveq   #0, d6
gem_next:
        move.w  FRAME, d7
        add.w   d6, d7
        and.w   #63, d7
        move.b  (a1, d7.w), d3
        ext.w   d3
        move.w  d6, d4
        lsl.w   #2, d4
        add.w   #48, d4
        add.w   d4, d3                          | x = 48 + 64k + sine
        move.w  FRAME, d7
        add.w   d7, d7
        add.w   d6, d7
        and.w   #63, d7
        move.b  (a1, d7.w), d2
        ext.w   d2
        asr.w   #1, d2
        add.w   #100, d2
        move.w  #0x0fff, d1
        moveq   #1, d5
        bsr     y_word
        bsr     x_word
        bsr     set_sprite
        addq.w  #1, d0
        add.w   #16, d6
        cmp.w   #16 * GEM_COUNT, d6
        blt.s   gem_next
        rts

| Orbs shrink and grow in both directions, one step every four frames.
zoom_orbs:
        moveq   #ORB_FIRST, d0
        moveq   #0, d6
orb_next:
        move.w  FRAME, d7
        lsr.w   #2, d7
        add.w   d6, d7
        and.w   #31, d7
        cmp.w   #16, d7
        blt.s   orb_growing
        eor.w   #31, d7
orb_growing:
        move.w  d7, d1
        lsl.w   #8, d1
        lsl.w   #4, d7
        or.w    #15, d7
        or.w    d7, d1
        move.w  d6, d3                          | x = 160 + 36k
        mulu    #6, d3
        add.w   #160, d3
        bsr     x_word
        move.w  #150, d2
        moveq   #1, d5
        bsr     y_word
        bsr     set_sprite
        addq.w  #1, d0
        addq.w  #6, d6
        cmp.w   #6 * ORB_COUNT, d6
        blt.s   orb_next
        rts

        .even
palettes:
        | 0: fix text, white on a dark shadow, and the title's yellow to red
        .word   0x0000, 0x7fff, 0x0111, 0x0ff4, 0x0fe3, 0x0fd2, 0x0fb1, 0x0f90
        .word   0x0f70, 0x0f50, 0, 0, 0, 0, 0, 0
        | 1: fix text in light blue
        .word   0x0000, 0x08df, 0x0111, 0, 0, 0, 0, 0
        .word   0, 0, 0, 0, 0, 0, 0, 0
        | 17: ground
        .word   0x0000, 0x0000, 0x04a2, 0x07d4, 0x0742, 0x0631, 0x0999, 0x0f4a
        .word   0, 0, 0, 0, 0, 0, 0, 0
        | 18: ship, blue with a flame
        .word   0x0000, 0x0000, 0x015a, 0x026b, 0x037c, 0x048d, 0x059e, 0x06af
        .word   0x07bf, 0x09df, 0x0000, 0x0000, 0x0f80, 0x0fc0, 0x0ff5, 0x7fff
        | 19: gem
        .word   0x0004, 0x0014, 0x0025, 0x0036, 0x0146, 0x0157, 0x0168, 0x0179
        .word   0x0289, 0x029a, 0x02ab, 0x02bc, 0x03cc, 0x03dd, 0x03ee, 0x03ff
        | 20: orb, replaced from the program bank
        .word   0x0000, 0x0100, 0x0200, 0x0310, 0x0411, 0x0511, 0x0621, 0x0721
        .word   0x0822, 0x0932, 0x0a32, 0x0b32, 0x0c43, 0x0d43, 0x0e43, 0x0f53
        | 21: star
        .word   0x0000, 0x0110, 0x0221, 0x0332, 0x0442, 0x0553, 0x0664, 0x0774
        .word   0x0885, 0x0996, 0x0aa6, 0x0bb7, 0x0cc8, 0x0dd8, 0x0ee9, 0x0ffa

star_places:
        .word   24, 56, 90, 30, 150, 76, 236, 24, 276, 96, 120, 140

sine:
        .byte   0, 4, 8, 12, 15, 19, 22, 25, 28, 31, 33, 35, 37, 38, 39, 40
        .byte   40, 40, 39, 38, 37, 35, 33, 31, 28, 25, 22, 19, 15, 12, 8, 4
        .byte   0, -4, -8, -12, -15, -19, -22, -25, -28, -31, -33, -35, -37, -38, -39, -40
        .byte   -40, -40, -39, -38, -37, -35, -33, -31, -28, -25, -22, -19, -15, -12, -8, -4

text_title:     .asciz  "VORN DEMO"
text_subtitle:  .asciz  "ARCADE BOARD DEMONSTRATION"
text_help:      .asciz  "STEER THE SHIP WITH THE STICK"
text_buttons:   .asciz  "A DRUM   B CHIME   C HI-HAT"
text_runs:      .asciz  "RUNS"
        .even

| ---- the two program banks seen at 0x200000
        .section .bank0, "a"
        .asciz  "BANK 0"
        .org    0x40
        .word   0x0000, 0x0100, 0x0200, 0x0310, 0x0411, 0x0511, 0x0621, 0x0721
        .word   0x0822, 0x0932, 0x0a32, 0x0b32, 0x0c43, 0x0d43, 0x0e43, 0x0f53

        .section .bank1, "a"
        .asciz  "BANK 1"
        .org    0x40
        .word   0x0000, 0x0001, 0x0012, 0x0013, 0x0124, 0x0125, 0x0136, 0x0137
        .word   0x0248, 0x0249, 0x025a, 0x025b, 0x036c, 0x036d, 0x037e, 0x037f
