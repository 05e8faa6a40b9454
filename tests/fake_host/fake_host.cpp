// The fake host: stands in for src/host in tests.
