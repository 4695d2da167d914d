"""Kelvane V's editor description: the shared element makers and one module per section."""
