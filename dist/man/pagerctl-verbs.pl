#!/usr/bin/perl
# Prints a help2man include file with a VERBS section made of the --help of every verb that
# "pagerctl --help" lists, so that the man page follows the options of the pagerctl it is made from.
# Usage: pagerctl-verbs.pl PAGERCTL OUTPUT
use strict;
use warnings;

my ($pagerctl, $output) = @ARGV;
die "usage: $0 PAGERCTL OUTPUT\n" unless defined $output;

sub help {
  my $text = qx{"$pagerctl" @_ --help};
  die "$pagerctl @_ --help failed\n" if $?;
  return $text;
}

# Text as it is printed: roff escapes for backslashes and minus signs, no line starting a request.
sub roff {
  my $text = shift;
  $text =~ s/\\/\\e/g;
  $text =~ s/-/\\-/g;
  $text =~ s/^([.'])/\\&$1/;
  return $text;
}

my ($listing) = help() =~ /^Verbs:\n(.*)/ms or die "pagerctl --help lists no verbs\n";
my @verbs = $listing =~ /^  ([a-z]+) /mg;

open(my $out, '>', $output) or die "$output: $!\n";
print $out "[VERBS]\n";
for my $verb (@verbs) {
  print $out ".SS $verb\n";
  my $paragraph = 0;    # in a paragraph of text whose lines the page fills anew
  my $summary = 1;      # the description's first line, which stands alone
  for my $line (split /\n/, help($verb)) {
    if ($line eq '') {
      $paragraph = 0;
    } elsif ($line =~ /^  (\S.*?)(?: {2,}(\S.*))?$/) {    # an option or positional, its text beside it or below
      print $out ".TP\n\\fB", roff($1), "\\fR\n";
      print $out roff($2), "\n" if defined $2;
      $paragraph = 0;
    } elsif ($line =~ /^ {3,}(\S.*)$/) {
      print $out roff($1), "\n";
    } else {
      # A heading ("Options:") and the usage line stand alone; the exit statuses begin a paragraph.
      my $alone = $summary || $line =~ /:$/ || $line =~ /^Usage:/;
      print $out ".PP\n" if $alone || !$paragraph || $line =~ /^Exit status:/;
      print $out roff($line), "\n";
      $paragraph = !$alone;
      $summary = 0;
    }
  }
}
close($out) or die "$output: $!\n";
