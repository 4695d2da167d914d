"""One module per editor section; the generator finds them all by itself.

Each module defines ORDER (its place in the editor) and build(params) -> common.Section.
"""
